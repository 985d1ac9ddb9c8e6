#pragma once

#include "platform/qt/windows/ModalResult.h"

class THolterStudy;
class TSignal;

// The three modal steps of the processing road, each a dialog of its own:
// pre-processing (writes the filtered recording into `output`; result Ok
// written, Ignore go on unchanged, Cancel cancelled), processing (beat
// detection and classification; Ok completed, Cancel not completed) and the
// manual ST measurement (true when the user started a measurement). The study
// and the signal stay the caller's. UI thread only.
class IStudyRunDialogs {
public:
    virtual ~IStudyRunDialogs() = default;
    virtual platform::ModalResult preProcess(THolterStudy& study, TSignal& output) = 0;
    virtual platform::ModalResult process(THolterStudy& study) = 0;
    virtual bool measureST(THolterStudy& study) = 0;
};
