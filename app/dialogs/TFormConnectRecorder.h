#pragma once

#include "app/dialogs/ModalForm.h"

class QLabel;
class QPushButton;
class THolterDatabase;

// "Conectar grabadora": asks the user to connect the recorder and shows the
// configured connection; 1 to go on, 2 to stop.
class TFormConnectRecorder : public ModalForm {
    Q_OBJECT
public:
    explicit TFormConnectRecorder(THolterDatabase& database, QWidget* parent = nullptr);

    void FormShow();

    QLabel* labelDevice;
    QPushButton* btOK;
    QPushButton* btCancel;

protected:
    void showEvent(QShowEvent* event) override;

private:
    THolterDatabase& database;
};
