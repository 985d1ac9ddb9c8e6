#pragma once

#include <functional>

class TBeat;
class TBeatList;

// Visits the beats that show in [from, to): the beat whose extent contains
// `from`, else the first beat after it, then every following beat while its
// time is before `to`. Deleted beats are visited too; callers test `counted`.
void visitBeats(const TBeatList& list, double from, double to,
                const std::function<void(const TBeat&)>& visit);
