#pragma once

#include "app/roads/IStudyRunDialogs.h"

// The processing road's steps with no one to answer their dialogs (the
// benchmarks of the shell): the recording goes on unchanged (pre-processing kModalIgnore), the
// whole recording is detected and classified by the engine with the default
// parameters behind the hourglass (1), and no ST measurement is offered.
class TDirectStudyRun : public IStudyRunDialogs {
public:
    int preProcess(THolterStudy& study, TSignal& output) override;
    int process(THolterStudy& study) override;
    bool measureST(THolterStudy& study) override;
};
