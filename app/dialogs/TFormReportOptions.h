#pragma once

#include <array>
#include <span>
#include <string>
#include <vector>

#include "app/dialogs/ModalForm.h"

class QCheckBox;
class QGroupBox;
class QComboBox;
class QDateEdit;
class QPushButton;
class QRadioButton;
class QTimeEdit;
class QWidget;
class THolterDatabase;
class THolterReportData;

// "Opciones avanzadas de informe": what one study's report prints (tables,
// graphics, event strips over their start or their whole length, the long
// rhythm trace's channel, the compressed full-disclosure pages with their
// time window, minutes per page, channels and amplitude). "Aceptar" checks
// everything first and writes nothing when a check fails; then it writes the
// options, saves the study's report data and copies the 24 option keys into
// the database's default report options, and closes with 1.
class TFormReportOptions : public ModalForm {
    Q_OBJECT
public:
    explicit TFormReportOptions(THolterDatabase& database, QWidget* parent = nullptr);

    // The study's report data and its recording start (date-time value).
    void setReportData(THolterReportData* data, double recordingStart);
    // Fills the controls; throws EFormError without report data.
    void FormShow();
    void enableFullDisclosure(bool enabled);
    // True when the options were stored (the dialog then closes with 1).
    bool btOKClick();

    struct FlagBox {
        const char* key;
        QCheckBox* box;
    };
    std::vector<FlagBox> flagBoxes;  // the fourteen tables and graphics
    QRadioButton* rbPrintCompleteEventFalse;
    QRadioButton* rbPrintCompleteEventTrue;
    QComboBox* comboRhythmIndex;
    QCheckBox* checkPrintFullDisclosure;
    QDateEdit* dtpDateStart;
    QTimeEdit* dtpTimeStart;
    QDateEdit* dtpDateEnd;
    QTimeEdit* dtpTimeEnd;
    QComboBox* comboFullDisclosureMinPerPage;
    std::array<QCheckBox*, 3> channelBoxes{};
    QComboBox* comboFullDisclosureHeightFactor;
    QPushButton* btOK;
    QPushButton* btCancel;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildTables();
    QWidget* buildEvents();
    QWidget* buildFullDisclosure();
    QCheckBox* flagBox(QWidget* parent, const char* caption, const char* key);
    // A check box per flag, in a titled group.
    struct FlagCaption {
        const char* caption;
        const char* key;
    };
    QGroupBox* flagGroup(QWidget* parent, const char* title, std::span<const FlagCaption> flags);
    bool flag(const char* key) const;
    void showWindowEnd(const char* key, const char* olderKey, QDateEdit* date, QTimeEdit* time,
                       double whenEmpty);
    double windowStart() const;
    double windowEnd() const;
    bool fullDisclosureIsValid();
    void store();

    THolterDatabase& database;
    THolterReportData* reportData = nullptr;
    double recordingStart = 0;
    std::vector<QWidget*> fullDisclosureControls;
};
