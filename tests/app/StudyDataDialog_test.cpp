/*
 * Checks the date and text helpers behind the study data dialog, then the dialog itself, then the
 * command that carries a study's values into the dialog and back. The dialog tests set the form's
 * public fields, call formShow to load the widgets, work the widgets or call the handlers
 * directly, and read the result from the widgets or, after done(1), from the records copied back.
 * The command tests script the modal run, so the same form is worked from inside
 * runStudyDataCommand. Language and format settings outlive a test, so a test that changes them
 * puts them back at its end.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimeEdit>
#include <QToolButton>
#include <stdexcept>

#include "app/dialogs/RecordDates.h"
#include "app/dialogs/RecordText.h"
#include "app/dialogs/TFormStudyData.h"
#include "app/shell/StudyDataCommand.h"
#include "model/THolterStudy.h"
#include "platform/numbers/Formatting.h"
#include "platform/text/Translation.h"
#include "tests/app/support/RecordsDatabase.h"
#include "tests/support/InertDatabase.h"
#include "tests/support/qt/ScriptedModalRunner.h"
#include "tests/support/qt/ScriptedUserPrompt.h"

namespace {

using recordDates::ageAt;
using recordDates::birthDateForAge;

// A year counts only once the birthday is reached: born 10 May 1980, a recording on 10 May 2020
// gives 40 and one on the day before gives 39. A birth after the recording is not clamped to zero:
// 2021 against 2020 gives -1.
TEST(StudyDataAge, AgeInCompletedYearsAtTheRecordingDate) {
    struct Case {
        QDate birth, recording;
        int age;
    } cases[] = {
        {QDate(1980, 5, 10), QDate(2020, 5, 10), 40}, {QDate(1980, 5, 10), QDate(2020, 5, 9), 39},
        {QDate(1980, 5, 10), QDate(1980, 5, 10), 0},  {QDate(1980, 1, 1), QDate(2020, 1, 1), 40},
        {QDate(2021, 1, 1), QDate(2020, 6, 1), -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ageAt(c.birth, c.recording), c.age) << c.birth.toString().toStdString();
}

// Only the recording's year enters the sum: 2020 - 40 = 1980, always on 1 January. That day makes
// the way back exact, since the birthday has passed on any recording day; the second check takes
// the tightest one, 1 January itself.
TEST(StudyDataAge, AgeGivesTheFirstOfJanuaryAndBack) {
    EXPECT_EQ(birthDateForAge(40, QDate(2020, 7, 3)), QDate(1980, 1, 1));
    EXPECT_EQ(ageAt(birthDateForAge(40, QDate(2020, 1, 1)), QDate(2020, 1, 1)), 40);
}

TEST(StudyDataDates, StampsAndShortDatesReadAndWrite) {
    const auto start = recordDates::decodeStamp("20200510101542");
    // An assertion that ends the test, because the lines below dereference the optional.
    ASSERT_TRUE(start);
    EXPECT_EQ(*start, QDateTime(QDate(2020, 5, 10), QTime(10, 15, 42)));
    EXPECT_EQ(recordDates::encodeStamp(*start), "20200510101542");
    EXPECT_EQ(recordDates::displayDateTime(*start).toStdString(), "10/05/2020 10:15:42");
    // Fourteen digits are not enough: the last stamp has the right length but names 31 February,
    // so the calendar is checked as well as the form.
    for (const char* invalid : {"00000000000000", "", "2020051", "20200231101500"})
        EXPECT_FALSE(recordDates::decodeStamp(invalid)) << invalid;
    EXPECT_EQ(recordDates::formatShortDate(QDate(1980, 5, 10)), "10/05/1980");
    EXPECT_EQ(recordDates::parseShortDate("10/05/1980"), QDate(1980, 5, 10));
    // Besides the day/month/year form that formatShortDate writes here, a year-first date and a
    // two-digit year are read; 80 becomes 1980.
    EXPECT_EQ(recordDates::parseShortDate("1980-05-10"), QDate(1980, 5, 10));
    EXPECT_EQ(recordDates::parseShortDate("10/05/80"), QDate(1980, 5, 10));
    // A day the month does not have, a word and a date without its year all give no value instead
    // of a nearby date.
    for (const char* invalid : {"", "31/02/1980", "ayer", "10/05"})
        EXPECT_FALSE(recordDates::parseShortDate(invalid)) << invalid;
}

// Under a short date with the month's name (the C locale's "d mmm yyyy") a
// birth date written by the dialog reads back as the same day.
TEST(StudyDataDates, ShortDatesWithMonthNamesReadBack) {
    // Only EXPECT checks stand between this copy and the restore at the end. A failing ASSERT
    // would leave the test early and keep the month-name format set for the tests that follow.
    const platform::FormatSettings saved = platform::formatSettings();
    platform::FormatSettings named = saved;
    named.shortDateFormat = "d mmm yyyy";
    platform::setFormatSettings(named);
    const std::string written = recordDates::formatShortDate(QDate(1960, 12, 1));
    EXPECT_EQ(written, "1 Dec 1960");
    EXPECT_EQ(recordDates::parseShortDate(written), QDate(1960, 12, 1));
    // The numeric form stays readable under the month-name setting, day first: 01/12 is 1
    // December, not 12 January.
    EXPECT_EQ(recordDates::parseShortDate("01/12/1960"), QDate(1960, 12, 1));
    EXPECT_FALSE(recordDates::parseShortDate("1 Foo 1960"));
    platform::setFormatSettings(saved);
}

TEST(StudyDataText, PlaceholdersAreFilledOnceInOrder) {
    // The first value is itself "%s". It lands in the first placeholder and is not looked at
    // again, so "7" goes to %i; a fill that rescanned its own output would put "7" into the
    // inserted text.
    EXPECT_EQ(recordText::fill("a %s b %i", {"%s", "7"}).toStdString(), "a %s b 7");
    // With fewer values than placeholders, the ones left over stay in the text as they are.
    EXPECT_EQ(recordText::fill("<< %s %s >>", {"dd/mm/yyyy"}).toStdString(), "<< dd/mm/yyyy %s >>");
    // When one text is the beginning of the other, the shorter sorts first.
    EXPECT_LT(recordText::compareAsciiNoCase("lopez", "LOPEZA"), 0);
    // Only A to Z are folded. The accented letter is the same on both sides here, so the texts
    // compare equal; the next check shows that a capital accented letter is left a capital.
    EXPECT_EQ(recordText::compareAsciiNoCase("López", "LóPEZ"), 0);
    EXPECT_EQ(recordText::asciiLower("GALOPÍN"), "galopÍn");
}

// Gives each test its own database, dialog and scripted prompt. Nothing is shown in advance: a
// test picks the mode and fills the fields first, since formShow is what turns them into widget
// contents.
class StudyDataDialogTest : public ::testing::Test {
protected:
    // An edit-mode showing of study `number` with the given recording start.
    void showEdit(int number, const char* stamp) {
        form.newStudyMode = false;
        // Emptied first, so a field not set below cannot carry a value over from an earlier
        // showing.
        form.studyData = {};
        form.studyData.id = number;
        // The tests look the patient up under the study's number, so study and patient share it.
        form.studyData.patientId = number;
        form.studyData.recordingDateTime = stamp;
        // An age that the dates used in these tests do not yield. When 43 shows up it can only be
        // the stored value, not a computed one.
        form.studyData.patientAge = "43";
        form.studyData.comments = "sin cambios";
        form.formShow();
    }

    // Declared before the form, which is built on its database and has to be destroyed before it.
    RecordsDatabase records;
    TFormStudyData form{records.db()};
    ScriptedUserPrompt prompt;
};

TEST_F(StudyDataDialogTest, EditModeShowsThePatientOfTheDatabaseAndKeepsTheStoredAge) {
    THolterDatabase::PatientData patient;
    const int number = records.addStudy("López", "Ana");
    records.db().findPatient(number, patient);
    patient.gender = "femenino";
    patient.birthDate = "10/05/1980";
    records.db().updatePatient(patient);

    // The recording falls one day before the patient's 40th birthday, so a computed age would be
    // 39 and cannot be mistaken for the stored 43.
    showEdit(number, "20200509101542");
    EXPECT_EQ(form.edSurname->text().toStdString(), "López");
    EXPECT_EQ(form.cbGender->currentText().toStdString(), "Femenino") << "letter case ignored";
    EXPECT_EQ(form.dtBirthDate->date(), QDate(1980, 5, 10));
    EXPECT_EQ(form.edPatientAge->text().toStdString(), "43") << "the stored age stays shown";
    EXPECT_EQ(form.lbRecordingDateTime->text().toStdString(), "09/05/2020 10:15:42");
    // showEdit sets neither length nor source. A missing length is worded as unknown, while a
    // missing source leaves its label empty.
    EXPECT_EQ(form.lbRecordingLength->text().toStdString(), "(desconocida)");
    EXPECT_EQ(form.lbRecordingSource->text().toStdString(), "");
    // Leaving the birth date box is what recomputes the age: 10 May 1980 to 9 May 2020 is 39
    // completed years.
    form.birthDateExit();
    EXPECT_EQ(form.edPatientAge->text().toStdString(), "39");
    form.edPatientAge->setText("40");
    // The opposite direction: leaving the age box rewrites the birth date as 1 January of 2020 -
    // 40 = 1980, dropping the day and month that were there.
    form.patientAgeExit();
    EXPECT_EQ(form.dtBirthDate->date(), QDate(1980, 1, 1));
}

// A gender stored in the program's own words is found in every language,
// one stored in the interface language too; the battery's voltage, as the
// recorder wrote it, is shown with the locale's decimal separator.
TEST_F(StudyDataDialogTest, StoredWordsAndNumbersAreShownInTheUsersLanguage) {
    // Each row pairs a stored gender and battery text with what the user should read. Only a
    // decimal point between digits changes, so "bajo" passes through untouched, and an empty
    // battery text is worded as unknown.
    const struct {
        const char* language;
        const char* gender;
        const char* genderShown;
        const char* battery;
        const char* batteryShown;
    } cases[] = {
        {"en", "Femenino", "Female", "1.52V", "1,52V"},
        {"en", "male", "Male", "1.4 V", "1,4 V"},
        {"it", "masculino", "Maschile", "bajo", "bajo"},
        {"es", "femenino", "Femenino", "", "(desconocida)"},
    };
    const platform::FormatSettings saved = platform::formatSettings();
    platform::FormatSettings comma = saved;
    comma.decimalSeparator = ",";
    platform::setFormatSettings(comma);
    const int number = records.addStudy("López", "Ana");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.gender + " " + c.battery);
        platform::setLanguage(c.language);
        // A new form for each case, built once the language is set. The fixture's own form already
        // existed before the first setLanguage call.
        TFormStudyData shown(records.db());
        THolterDatabase::PatientData patient;
        records.db().findPatient(number, patient);
        patient.gender = c.gender;
        // The gender has to be in the database before formShow, which reads the patient from
        // there; nothing is put in the form's own patient record.
        records.db().updatePatient(patient);
        shown.studyData.id = number;
        shown.studyData.patientId = number;
        shown.recordingBattery = c.battery;
        shown.formShow();
        EXPECT_EQ(shown.cbGender->currentText().toStdString(), c.genderShown);
        EXPECT_EQ(shown.lbRecordingBattery->text().toStdString(), c.batteryShown);
    }
    // Neither setting belongs to the fixture, so both are reset by hand before the test ends.
    platform::setLanguage("");
    platform::setFormatSettings(saved);
}

TEST_F(StudyDataDialogTest, AnUnchangedAcceptKeepsTheRecordingStartToTheSecond) {
    const int number = records.addStudy("López", "Ana");
    showEdit(number, "20200509101542");
    // Accepting copies the widgets into studyData and patientData and closes with this result. The
    // checks below read those records, not the widgets.
    form.done(1);
    EXPECT_EQ(form.result(), 1);
    // The seconds, 42, must survive a showing and an accept in which nobody touched the start.
    EXPECT_EQ(form.studyData.recordingDateTime.str(), "20200509101542");
    EXPECT_EQ(form.studyData.comments.str(), "sin cambios");
    EXPECT_EQ(form.patientData.surname.str(), "López");
    EXPECT_EQ(form.patientData.birthDate.str(), "01/01/1900") << "no stored birth date";
    EXPECT_TRUE(prompt.messages().empty());
}

TEST_F(StudyDataDialogTest, AnInvalidRecordingStartIsRefusedAndTheDialogStaysOpen) {
    const int number = records.addStudy("López", "Ana");
    // A start of zeros does not decode, so this study opens without a valid recording time.
    showEdit(number, "00000000000000");
    // Set to a known value, so that finding 0 after done(1) shows that the accept was refused.
    form.setResult(0);
    // An edit made before the refused accept. The stored age must still be 43 afterwards, which
    // shows that the start is checked before anything is copied.
    form.edPatientAge->setText("50");
    form.done(1);
    EXPECT_EQ(form.result(), 0) << "the dialog did not close";
    ASSERT_EQ(prompt.texts().size(), 1u);
    EXPECT_EQ(prompt.texts()[0],
              "La fecha/hora de inicio de la grabación no es válida.\n"
              "Debe ingresar una fecha/hora en formato << dd/mm/yyyy hh:nn:ss >>");
    EXPECT_EQ(form.studyData.patientAge.str(), "43") << "nothing copied";

    // Switches the start over to the two pickers, whose date and time then form the stamp. Single
    // digits are padded: 4 March 2021, 8:09:10 becomes 20210304080910.
    form.recordEditToggled(true);
    form.DTPRecordDate->setDate(QDate(2021, 3, 4));
    form.DTPRecordTime->setTime(QTime(8, 9, 10));
    form.done(1);
    EXPECT_EQ(form.result(), 1);
    EXPECT_EQ(form.studyData.recordingDateTime.str(), "20210304080910");
}

TEST_F(StudyDataDialogTest, EachBoxAcceptsNoMoreThanItsShortestLimit) {
    struct Case {
        QLineEdit* edit;
        int limit;
    } cases[] = {{form.edName, 40},       {form.edSurname, 40},        {form.edAddress, 40},
                 {form.edCity, 40},       {form.edState, 40},          {form.edPersonID, 15},
                 {form.edHospitalID, 15}, {form.edSocialSecurity, 30}, {form.edPhoneNumber, 30},
                 {form.edPaceMaker, 39},  {form.edPatientWeight, 9},   {form.edPatientHeight, 9},
                 {form.edPatientAge, 9}};
    // Sixty characters exceed every limit in the table, so the length left in the box is the limit
    // itself. A failure prints maxLength, which tells a wrong limit from a missing cut.
    for (const Case& c : cases) {
        c.edit->setText(QString(60, QLatin1Char('x')));
        EXPECT_EQ(c.edit->text().size(), c.limit) << c.edit->maxLength();
    }
    // A QPlainTextEdit has no maximum length of its own, so the dialog has to do this cut: 120
    // characters go in and 99 stay.
    form.memoComments->setPlainText(QString(120, QLatin1Char('c')));
    EXPECT_EQ(form.memoComments->toPlainText().size(), 99);
    form.cbDoctorName->setEditText(QString(60, QLatin1Char('d')));
    EXPECT_EQ(form.cbDoctorName->currentText().size(), 49);
}

TEST_F(StudyDataDialogTest, NewStudyModeStartsEmptyAndTheAgeFollowsTheBirthDate) {
    // An entry left over from before the showing. The count of 0 below proves that formShow
    // rebuilds the list instead of adding to it.
    form.cbDoctorName->addItem("Dr. Viejo");
    form.newStudyMode = true;
    // In new study mode the start comes from this field, not from the text stamp in studyData.
    form.recordingStart = QDateTime(QDate(2020, 5, 10), QTime(9, 0, 5));
    form.formShow();
    EXPECT_TRUE(form.edSurname->text().isEmpty());
    EXPECT_EQ(form.cbGender->currentIndex(), -1);
    EXPECT_EQ(form.cbDoctorName->count(), 0);
    EXPECT_EQ(form.lbRecordingDateTime->text().toStdString(), "10/05/2020 09:00:05");
    // No exit handler is called here: changing the date is enough to update the age. The recording
    // falls on the birthday itself, hence 40.
    form.dtBirthDate->setDate(QDate(1980, 5, 10));
    EXPECT_EQ(form.edPatientAge->text().toStdString(), "40");
}

TEST_F(StudyDataDialogTest, ThePatientOfAnotherStudyIsCopiedWithTheAgeAtThisRecording) {
    const int other = records.addStudy("Galopín", "Luis");
    THolterDatabase::PatientData patient;
    records.db().findPatient(other, patient);
    patient.birthDate = "10/05/1980";
    patient.hospitalID = "HC-9";
    records.db().updatePatient(patient);
    const int number = records.addStudy("López", "Ana");
    // Takes the place of letting the user pick a study, and hands back the number of the other
    // patient's study.
    form.setStudyChooser([other] { return std::optional<int>(other); });
    showEdit(number, "20200509101542");
    // The age is not taken over from the other study, nor is this study's stored 43 kept. It is
    // worked out from the copied birth date and this recording's start, one day short of 40 years.
    form.copyPatientOfStudy();
    EXPECT_EQ(form.edSurname->text().toStdString(), "Galopín");
    EXPECT_EQ(form.edHospitalID->text().toStdString(), "HC-9");
    EXPECT_EQ(form.edPatientAge->text().toStdString(), "39");
}

TEST_F(StudyDataDialogTest, AConfirmedPickListAddsItsEntryAndWritesThePickLists) {
    int edits = 0;
    // The editor receives the list by reference and may change it; the returned entry is the one
    // the user confirmed. The title check ties index 5 below to the comments list.
    form.setPickListEditor([&](const QString& title, std::vector<std::string>& list) {
        ++edits;
        EXPECT_EQ(title.toStdString(), "Observaciones");
        list.push_back("Control anual");
        return std::optional<std::string>("Control anual");
    });
    const int number = records.addStudy("López", "Ana");
    showEdit(number, "20200509101542");
    form.editPickList(5);
    EXPECT_EQ(edits, 1);
    // The confirmed entry goes on a line of its own after the existing comments and does not
    // replace them.
    EXPECT_EQ(form.memoComments->toPlainText().toStdString(), "sin cambios\nControl anual");
    // The lists are written as soon as the editor is confirmed, without the dialog being accepted.
    EXPECT_TRUE(std::filesystem::exists(records.folder().path() / "db" / "AUXTABLES"));
    EXPECT_EQ(records.db().commentList, std::vector<std::string>{"Control anual"});
}

TEST_F(StudyDataDialogTest, AConfirmedPlanListBecomesTheDropDownListAndKeepsTheText) {
    form.setPickListEditor([](const QString&, std::vector<std::string>& list) {
        list = {"Plan A", "Plan B"};
        return std::optional<std::string>("Plan B");
    });
    form.cbInstitutionName->setEditText("Particular");
    form.editPickList(0);
    ASSERT_EQ(form.cbInstitutionName->count(), 2);
    EXPECT_EQ(form.cbInstitutionName->itemText(1).toStdString(), "Plan B");
    // Refilling a combo box can disturb its edit text, so the typed plan has to be kept across it.
    // The confirmed "Plan B" is offered in the list but not put into the box.
    EXPECT_EQ(form.cbInstitutionName->currentText().toStdString(), "Particular");
}

// A database that records the studies it saves and can fail the save.
class StudyDataSavingDatabase : public InertDatabase {
public:
    void saveStudy(THolterStudy* study) override {
        // Counted before the failure is thrown, so a refused save counts as an attempt too.
        ++saves;
        if (failSave) throw std::runtime_error("disco lleno");
        // Copied at the moment of saving, to show that the dialog's values were already in the
        // study when it was saved.
        savedComments = study->studyData["comments"];
    }
    int saves = 0;
    bool failSave = false;
    std::string savedComments;
};

// Holds one study in memory and a database that only notes its saves, so a test sees exactly what
// the command changes in the study's keys.
class StudyDataCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        study.id = 7;
        study.patientId = 7;
        study.recordingDateTime = "20200509101542";
        // Longer than the 99 characters the comments box holds. A study left alone keeps 120; one
        // written back from the dialog has 99.
        study.studyData["comments"] = std::string(120, 'c');
        // A key that the dialog tests above do not touch, here to show that writing back leaves
        // other keys as they were.
        study.studyData["conclusion"] = "{\\rtf1}";
        study.deviceProperties["device_type"] = "Grabador X";
    }

    StudyDataSavingDatabase database;
    TFormStudyData form{database};
    THolterStudy study;
    ScriptedModalRunner modals;
    ScriptedUserPrompt prompt;
};

TEST_F(StudyDataCommandTest, CancelLeavesTheStudyUnchanged) {
    modals.script<TFormStudyData>([](TFormStudyData& dialog) {
        dialog.formShow();
        dialog.edSurname->setText("Otro");
        return platform::ModalResult::Cancel;
    });
    EXPECT_FALSE(runStudyDataCommand(database, &study, form));
    EXPECT_EQ(database.saves, 0);
    EXPECT_EQ(study.studyData["comments"], std::string(120, 'c'));
    // A key the study lacked at the start must not appear either, not even empty.
    EXPECT_FALSE(study.studyData.contains("patient/surname"));
    // The command fills the form from the study before the dialog runs, so the source is on show
    // even though the user cancelled.
    EXPECT_EQ(form.lbRecordingSource->text().toStdString(), "Grabador X");
}

TEST_F(StudyDataCommandTest, AcceptWritesTheKeysBackAndSavesOnce) {
    modals.script<TFormStudyData>([](TFormStudyData& dialog) {
        dialog.formShow();
        dialog.edSurname->setText("Pérez");
        // An emptied box is still written back: the key must exist afterwards.
        dialog.cbReferringDoctorName->setEditText("");
        dialog.done(1);
        // Passes on the dialog's own result instead of a fixed one, so an accept that done had
        // refused would not count as accepted here.
        return platform::modalResultOf(dialog.result());
    });
    EXPECT_TRUE(runStudyDataCommand(database, &study, form));
    EXPECT_EQ(database.saves, 1);
    EXPECT_EQ(database.savedComments, std::string(99, 'c'));
    EXPECT_EQ(study.studyData["patient/surname"], "Pérez");
    EXPECT_TRUE(study.studyData.contains("referringDoctorName"));
    EXPECT_EQ(study.studyData["conclusion"], "{\\rtf1}");
    EXPECT_EQ(study.recordingDateTime, "20200509101542");
    EXPECT_EQ(study.patientId, 7);
    // Without a study the command does nothing and reports false.
    EXPECT_FALSE(runStudyDataCommand(database, nullptr, form)) << "no study window";
}

// The recorder kind a study keeps ("memory card", "usb") and the length the
// card's reading wrote in its language ("3:05 horas") are shown in the
// interface language and kept as they were written; another recorder's own
// kind and a length of another form are shown as written.
TEST_F(StudyDataCommandTest, TheRecorderKindAndLengthAreShownInTheInterfaceLanguage) {
    // The unit word is recognised in a language other than the one shown: "3:05 hours" becomes
    // "3:05 horas" in Spanish and "3:05 ore" in Italian. The form must be hours and minutes: 75
    // minutes is out of range, so "3:75 horas" stays as written even in English.
    const struct {
        const char* language;
        const char* kind;
        const char* kindShown;
        const char* length;
        const char* lengthShown;
    } cases[] = {
        {"es", "memory card", "Tarjeta de memoria removible", "3:05 hours", "3:05 horas"},
        {"es", "usb", "Puerto USB", "24:00 horas", "24:00 horas"},
        {"en", "memory card", "Removable memory card", "0:15 horas", "0:15 hours"},
        {"it", "memory card", "Scheda di memoria rimovibile", "3:05 hours", "3:05 ore"},
        {"en", "Grabador X", "Grabador X", "unos 90 minutos", "unos 90 minutos"},
        {"en", "", "", "3:75 horas", "3:75 horas"},
    };
    // Scripted once and used by every run in the loop. It cancels, so what the study holds
    // afterwards is what the command left there by merely showing it.
    modals.script<TFormStudyData>([](TFormStudyData& dialog) {
        dialog.formShow();
        return platform::ModalResult::Cancel;
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.kind + " " + c.length);
        platform::setLanguage(c.language);
        study.deviceProperties["device_type"] = c.kind;
        study.deviceProperties["recording_length"] = c.length;
        runStudyDataCommand(database, &study, form);
        EXPECT_EQ(form.lbRecordingSource->text().toStdString(), c.kindShown);
        EXPECT_EQ(form.lbRecordingLength->text().toStdString(), c.lengthShown);
        EXPECT_EQ(study.deviceProperties["device_type"], c.kind);
        EXPECT_EQ(study.deviceProperties["recording_length"], c.length);
    }
    platform::setLanguage("");
}

TEST_F(StudyDataCommandTest, AFailedSaveIsShownAndTheEditsStayInTheStudy) {
    database.failSave = true;
    modals.script<TFormStudyData>([](TFormStudyData& dialog) {
        dialog.formShow();
        dialog.edName->setText("Ana");
        dialog.done(1);
        return platform::modalResultOf(dialog.result());
    });
    // False is also what a cancelled dialog gives. What sets this case apart is the error box and
    // the name already written into the study, where a later save can still pick it up.
    EXPECT_FALSE(runStudyDataCommand(database, &study, form));
    ASSERT_EQ(prompt.texts().size(), 1u);
    EXPECT_EQ(prompt.texts()[0], "Error al guardar estudio: disco lleno");
    EXPECT_EQ(study.studyData["patient/name"], "Ana");
}

}  // namespace
