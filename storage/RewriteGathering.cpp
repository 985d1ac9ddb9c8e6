/*
 * Ties the batch to this scope, so it ends when work returns or throws.
 */
#include "storage/RewriteGathering.h"

#include "storage/BeatRewriteBatch.h"

namespace storage {

void gatherRewrites(TBeatList& beats, const std::function<void()>& work) {
    const BeatRewriteBatch batch(beats);
    work();
}

}  // namespace storage
