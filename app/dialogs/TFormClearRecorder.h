#pragma once

#include "app/dialogs/RecorderQuestionForm.h"

// "Borrar grabadora": erases the recorder over the configured connection and
// reports the outcome in its own box; 6 after "Sí" whatever the outcome.
// The parallel-port connections have no device behind them, so an erase
// over them is reported as not done.
class TFormClearRecorder : public RecorderQuestionForm {
    Q_OBJECT
public:
    explicit TFormClearRecorder(THolterDatabase& database,
                                RecorderDevices devices = RecorderDevices::standard(),
                                QWidget* parent = nullptr);

    void btYesClick() override;

private:
    bool eraseUSBRecorder();
    bool eraseMemoryCard();
};
