#pragma once

#include <QDate>
#include <QDateTime>
#include <QDialog>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/THolterDatabase.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTimeEdit;
class QToolButton;

// The modal dialog "Datos del estudio": the patient's personal data, the texts
// of one study and the recording start, in two modes chosen by the caller
// before each showing (new study; edit of an existing study, whose patient
// the dialog loads itself). It writes no table but the pick lists: the caller
// reads `studyData` and `patientData` after ModalResult::Ok.
//
// One instance lives for the whole run; the record-edit toggle, the drop-down
// lists of the three combo boxes and the records survive between showings.
class TFormStudyData : public QDialog {
    Q_OBJECT

public:
    // The study chooser: the number of the study picked, nullopt when the
    // user cancelled. Picking a study that is open is refused by the chooser.
    using StudyChooser = std::function<std::optional<int>()>;
    // The pick-list editor over `list` under `title`: edits the list in place
    // and gives the entry chosen, nullopt when the editor was not confirmed
    // with an entry selected.
    using PickListEditor = std::function<std::optional<std::string>(
        const QString& title, std::vector<std::string>& list)>;

    explicit TFormStudyData(THolterDatabase& database, QWidget* parent = nullptr);

    void setStudyChooser(StudyChooser chooser);
    void setPickListEditor(PickListEditor editor);

    // Set by the caller before each showing.
    bool newStudyMode = false;
    THolterDatabase::StudyData studyData;
    THolterDatabase::PatientData patientData;
    QDateTime recordingStart;  // new-study mode: the recorder's start
    QString recordingLength;
    QString recordingSource;
    QString recordingBattery;

    // The date against which age and birth date are computed.
    QDate recordingDate;

    // Fills the controls for the mode; run by every showing.
    void formShow();
    // Whether the recording start is a valid date-time; tells the user how to
    // write one when it is not.
    bool isRecordingDateTimeValid();
    int ageAtRecording(const QDate& birthDate) const;
    QDate birthDateFromAge(int age) const;

    // Handlers, public so that tests drive them as the user would.
    void copyPatientOfStudy();   // the button beside the patient panel
    void editPickList(int tag);  // the six pick-list buttons, by tag
    void recordEditToggled(bool down);
    void recordDateChanged();
    void birthDateExit();
    void patientAgeExit();

    // The recording start the dialog holds (invalid until a valid one is
    // given or picked).
    const QDateTime& recordingValue() const { return recordingDateTime; }

    QLineEdit *edSurname, *edName, *edPatientAge, *edPatientWeight, *edPatientHeight;
    QLineEdit *edPersonID, *edHospitalID, *edSocialSecurity, *edPhoneNumber;
    QLineEdit *edAddress, *edState, *edCity, *edPaceMaker;
    QDateEdit* dtBirthDate;
    QComboBox* cbGender;
    QComboBox *cbInstitutionName, *cbDoctorName, *cbReferringDoctorName;
    QPlainTextEdit *memoIndication, *memoTreatment, *memoComments;
    QLabel *lbPlan, *lbDoctor, *lbRefer, *lbTreatment, *lbMedication, *lbComments;
    QLabel *lbRecordingDateTime, *lbRecordingLength, *lbRecordingSource, *lbRecordingBattery;
    QToolButton *SpeedButton1, *SBRecordEdit;
    QDateEdit* DTPRecordDate;
    QTimeEdit* DTPRecordTime;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildPatientPanel();
    QWidget* buildStudyPanel();
    QWidget* buildRecordingPanel();
    QToolButton* pickListButton(int tag);
    void showNewStudy();
    void showEditStudy();
    void clearPatientControls();
    void fillPatientControls();
    void setRecordingDateTime(const QDateTime& value);
    void selectGender(const std::string& gender);
    void copyControlsToRecords();
    std::vector<std::string>& pickList(int tag);

    THolterDatabase& database;
    StudyChooser chooseStudy;
    PickListEditor editList;
    QDateTime recordingDateTime;
    bool birthDateFollowsAge = false;
};
