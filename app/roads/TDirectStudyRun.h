#pragma once

#include "app/roads/IStudyRunDialogs.h"

// The processing road's steps with no one to answer their dialogs (the
// benchmarks of the shell): the recording goes on unchanged (pre-processing ModalResult::Ignore),
// the whole recording is detected and classified by the engine with the default parameters behind
// the hourglass (Ok), and no ST measurement is offered.
class TDirectStudyRun : public IStudyRunDialogs {
public:
    platform::ModalResult preProcess(THolterStudy& study, TSignal& output) override;
    platform::ModalResult process(THolterStudy& study) override;
    bool measureST(THolterStudy& study) override;
};
