#include "app/roads/TDirectStudyRun.h"

#include "engine/detection/TProcessingRun.h"
#include "model/ProcessingRange.h"
#include "model/THolterStudy.h"
#include "platform/qt/ModalResult.h"
#include "platform/qt/WaitCursor.h"
#include "storage/BeatRewriteBatch.h"

int TDirectStudyRun::preProcess(THolterStudy&, TSignal&) { return platform::kModalIgnore; }

int TDirectStudyRun::process(THolterStudy& study) {
    platform::WaitCursor cursor;
    TProcessingRun run(study, TProcessingParameters{});
    const processing::RangeMode mode = processing::defaultRangeMode(study.recordingHours());
    // Building the classes rewrites every beat's record, in index order.
    const storage::BeatRewriteBatch batch(*study.beats);
    return run.run(processing::Range{}, mode) ? platform::kModalOk : platform::kModalCancel;
}

bool TDirectStudyRun::measureST(THolterStudy&) { return false; }
