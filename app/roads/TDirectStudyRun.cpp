/*
 * Answers the steps of the processing road without opening a dialog; only the processing step does
 * any work.
 */
#include "app/roads/TDirectStudyRun.h"

#include "engine/detection/TProcessingRun.h"
#include "model/ProcessingRange.h"
#include "model/THolterStudy.h"
#include "platform/qt/wait/WaitCursor.h"
#include "platform/qt/windows/ModalResult.h"
#include "storage/RewriteGathering.h"

platform::ModalResult TDirectStudyRun::preProcess(THolterStudy&, TSignal&) {
    return platform::ModalResult::Ignore;
}

// The range mode follows from the recording's hours. A run that returns false becomes Cancel,
// which TStudyRoads::process turns into a question to the user.
platform::ModalResult TDirectStudyRun::process(THolterStudy& study) {
    platform::WaitCursor cursor;
    TProcessingRun run(study, TProcessingParameters{}, storage::gatherRewrites);
    const processing::RangeMode mode = processing::defaultRangeMode(study.recordingHours());
    return run.run(processing::Range{}, mode) ? platform::ModalResult::Ok
                                              : platform::ModalResult::Cancel;
}

bool TDirectStudyRun::measureST(THolterStudy&) { return false; }
