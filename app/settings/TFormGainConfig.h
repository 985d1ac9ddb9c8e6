#pragma once

#include <array>
#include <vector>

#include "app/dialogs/ModalForm.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class THolterDatabase;

// "Ganancia del ECG": the default gain of new studies ("adquisition/
// userDefinedECGGain", "adquisition/ECGGain") and the gains g (range -g..+g
// mV) of the active study's first three channels in `studyGains`. A first
// study gain not above 0 means no active study; a channel the study lacks is
// 0 and its edit stays disabled.
class TFormGainConfig : public ModalForm {
    Q_OBJECT
public:
    static constexpr int channelCount = 3;

    explicit TFormGainConfig(THolterDatabase& database, QWidget* parent = nullptr);

    std::array<double, channelCount> studyGains{};

    void FormShow();
    void rbDeviceGainClick();
    void rbUserGainClick();
    void btOKClick();
    void btCancelClick();

    QRadioButton* rbDeviceGain;
    QRadioButton* rbUserGain;
    QLineEdit* edDefaultGain;
    std::array<QLineEdit*, channelCount> edCurrGainChannel{};
    QPushButton* btOK;
    QPushButton* btCancel;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void enableDefaultGroup(bool enabled);
    void enableStudyGroup();
    bool hasStudy() const { return studyGains[0] > 0; }

    THolterDatabase& database;
    std::array<QWidget*, 2> defaultGroup{};
    std::vector<QWidget*> studyGroup;
    std::array<std::vector<QWidget*>, channelCount> channelRows;
};

// A gain as the dialog shows it: two decimals with a point, whatever the
// user's locale ("%.2f").
QString gainText(double gain);
