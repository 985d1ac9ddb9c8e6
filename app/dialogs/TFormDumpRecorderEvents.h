#pragma once

#include <memory>
#include <span>

#include "app/dialogs/RecorderQuestionForm.h"

class THolterStudy;

// "Descargar eventos": turns every patient mark on the recorder into an event
// of `study` (start mark - 2.5 s, never before the recording; 5 s; not in the
// report) and saves the event list once. 6 after a download attempt; a
// connection without event download leaves the dialog open.
class TFormDumpRecorderEvents : public RecorderQuestionForm {
    Q_OBJECT
public:
    explicit TFormDumpRecorderEvents(THolterDatabase& database,
                                     RecorderDevices devices = RecorderDevices::standard(),
                                     QWidget* parent = nullptr);

    void setStudy(THolterStudy* target) { study = target; }

    // Throws EFormError when no study was set.
    void FormShow() override;
    void btYesClick() override;

private:
    template <class Device>
    bool dumpEvents(std::unique_ptr<Device> device);
    bool dumpUSBEvents();
    bool dumpMemoryCardEvents();
    // Adds the events of the first `count` marks and saves; false for -1.
    bool addEvents(std::span<const double> marks, int count);

    THolterStudy* study = nullptr;
};
