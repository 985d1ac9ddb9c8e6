#pragma once

#include <array>
#include <string>

#include "app/dialogs/ModalForm.h"

class QLabel;
class THolterDatabase;
class QLineEdit;
class QPushButton;
class QWidget;

// "Parámetros de análisis de ECG": the nine analysis parameters, upper half
// the defaults for new studies (settings "analysis/..."), lower half the
// values of the active study, handed in and taken back through the `curr...`
// texts in study mode. OK checks and stores field by field in screen order:
// the values accepted before a refusal stay stored.
class TFormAnalysisConfig : public ModalForm {
    Q_OBJECT
public:
    static constexpr int parameterCount = 9;
    static constexpr int maxParameterLength = 127;

    explicit TFormAnalysisConfig(THolterDatabase& database, QWidget* parent = nullptr);

    bool studyMode = false;
    std::string currTachyBPM, currBradyBPM, currPause, currSTDepression, currSTElevation,
        currAwakeStartTime, currAwakeEndTime, currAsleepStartTime, currAsleepEndTime;

    // The study text members in row order.
    std::array<std::string*, parameterCount> studyTexts();
    // The setting key of a row ("analysis/arrhythmia/tachycardiaBPMLimit").
    static const char* settingKey(int row);

    void FormShow();
    void btOKClick();
    void btCancelClick();
    void enableCurrParams(bool enabled);

    std::array<QLineEdit*, parameterCount> defaultEdits{};  // editTachyBPM ... editAsleepEndTime
    std::array<QLineEdit*, parameterCount> studyEdits{};    // editCurrTachyBPM ...
    QLabel* lbCurrParams;
    QLabel* lbCurrLeadHint;
    QPushButton* btOK;
    QPushButton* btCancel;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildHalf(std::array<QLineEdit*, parameterCount>& edits,
                       std::array<QWidget*, 3>& panels);

    THolterDatabase& database;
    std::array<QWidget*, 3> studyPanels{};
};

// The two checks of the dialog: on failure they show their message and focus
// the edit.
bool validatePositiveNumber(QLineEdit* control);
bool validateTime(QLineEdit* edit);

// A time of day "hh:mm" (hour 0-23 of one or two digits, a one-digit hour may
// be preceded by a blank; minutes 00-59).
bool isTimeOfDay(const std::string& text);
