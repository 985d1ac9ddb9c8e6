#pragma once

class TBeatList;
class TFixedRecordBeatList;

namespace storage {

// Gathers the record rewrites of a bulk pass over a beat file, such as
// building a run's classes, which rewrites nearly every beat in index order:
// while the batch lives, the rewrites (setBeat, deleteBeat, undeleteBeat) of
// records in the list's read window are kept there and written in one piece
// when the window moves; reads see them at once. After the batch, each
// rewrite reaches the file at once again, and the ones still kept go with
// the list's next write to the file (a read that moves the window, flush(),
// a rewrite, its end), so a failing write is told by that call. A list
// without a file (one kept in memory) has no writes to gather: over it the
// batch does nothing. The list must outlive the batch; batches do not nest.
// UI thread only.
class BeatRewriteBatch {
public:
    explicit BeatRewriteBatch(TBeatList& beats);
    ~BeatRewriteBatch();
    BeatRewriteBatch(const BeatRewriteBatch&) = delete;
    BeatRewriteBatch& operator=(const BeatRewriteBatch&) = delete;

private:
    TFixedRecordBeatList* file;
};

}  // namespace storage
