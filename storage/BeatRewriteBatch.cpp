/*
 * Switches the list's keeping of rewrites on for this object's lifetime, when the list is a
 * TFixedRecordBeatList.
 */
#include "storage/BeatRewriteBatch.h"

#include "storage/TFixedRecordBeatList.h"

namespace storage {

BeatRewriteBatch::BeatRewriteBatch(TBeatList& beats)
    : file(dynamic_cast<TFixedRecordBeatList*>(&beats)) {
    if (file != nullptr) file->keepRewrites(true);
}

BeatRewriteBatch::~BeatRewriteBatch() {
    if (file != nullptr) file->keepRewrites(false);
}

}  // namespace storage
