/*
 * Processes a study without asking the user anything: the parameters are the defaults, and the
 * range mode is derived from the length of the recording. Pre-processing and ST measurement give
 * fixed answers and leave the study untouched.
 */
#include "app/TDirectStudyRun.h"

#include "engine/detection/ProcessingRange.h"
#include "engine/detection/TProcessingRun.h"
#include "model/THolterStudy.h"
#include "platform/qt/WaitCursor.h"

int TDirectStudyRun::preProcess(THolterStudy&, TSignal&) { return 5; }

int TDirectStudyRun::process(THolterStudy& study) {
    // Lives until the function returns, so the wait cursor covers the whole run, also when it
    // throws.
    platform::WaitCursor cursor;
    TProcessingRun run(study, TProcessingParameters{});
    const processing::RangeMode mode = processing::defaultRangeMode(study.recordingHours());
    return run.run(processing::Range{}, mode) ? 1 : 2;
}

bool TDirectStudyRun::measureST(THolterStudy&) { return false; }
