#pragma once

#include <functional>

class TBeatList;

namespace storage {

// Runs `work` inside a BeatRewriteBatch over `beats`: the rewrite gathering
// every processing run over a study's beat list is built with, so that
// building the classes reaches a beat file in a few writes.
void gatherRewrites(TBeatList& beats, const std::function<void()>& work);

}  // namespace storage
