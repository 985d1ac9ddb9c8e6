#pragma once

#include "app/dialogs/ModalForm.h"
#include "app/dialogs/RecorderDevices.h"
#include "platform/qt/windows/ModalResult.h"

class QLabel;
class QPushButton;
class THolterDatabase;

// The common frame of the recorder's Sí/No dialogs (erase, event download): a
// question, the connection line and the buttons. "No" and Escape close with
// 7, the close box with 2; "Sí" runs the subclass's btYesClick.
class RecorderQuestionForm : public ModalForm {
    Q_OBJECT
public:
    static constexpr platform::ModalResult resultYes = platform::ModalResult::Yes;
    static constexpr platform::ModalResult resultNo = platform::ModalResult::No;

    RecorderQuestionForm(THolterDatabase& database, RecorderDevices devices, const char* title,
                         const char* question, QWidget* parent);

    // Shows the connection line and puts the focus on "Sí".
    virtual void FormShow();
    virtual void btYesClick() = 0;
    void btNoClick();

    QLabel* labelDevice;
    QPushButton* btYes;
    QPushButton* btNo;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    THolterDatabase& database;
    RecorderDevices devices;
};
