/*
 * Edits a study's data by copying it into the dialog, showing the dialog and copying the result
 * back before saving. The two visitor templates pair each map key with its record field: the study
 * texts use their list in both directions, the patient texts only on the way back. For the
 * patient, the form receives just the number beforehand.
 */
#include "app/shell/StudyDataCommand.h"

#include <QRegularExpression>
#include <string>

#include "app/dialogs/RecorderDevices.h"
#include "app/dialogs/TFormStudyData.h"
#include "app/dialogs/WriteFailureText.h"
#include "devices/MemoryCardFormat.h"
#include "model/THolterStudy.h"
#include "platform/qt/windows/ModalDialogs.h"
#include "platform/qt/windows/ModalResult.h"
#include "platform/qtcore/QtText.h"
#include "platform/text/Translation.h"

namespace {

// The nine study texts of the study-data map and their record fields.
template <class Record>
void forEachStudyText(Record& record, auto&& visit) {
    // A key added here is both loaded into the form and written back, since copyIntoForm and
    // copyIntoStudy walk the same list.
    visit("patient/age", record.patientAge);
    visit("patient/weight", record.patientWeight);
    visit("patient/height", record.patientHeight);
    visit("institutionName", record.institutionName);
    visit("doctorName", record.doctorName);
    visit("referringDoctorName", record.referringDoctorName);
    visit("treatment", record.treatment);
    visit("indication", record.indication);
    visit("comments", record.comments);
}

// The twelve patient texts of the study-data map and their record fields.
template <class Record>
void forEachPatientText(Record& record, auto&& visit) {
    visit("patient/name", record.name);
    visit("patient/surname", record.surname);
    visit("patient/gender", record.gender);
    visit("patient/birthDate", record.birthDate);
    visit("patient/personID", record.personID);
    visit("patient/hospitalID", record.hospitalID);
    visit("patient/socialSecurity", record.socialSecurity);
    visit("patient/address", record.address);
    visit("patient/city", record.city);
    visit("patient/state", record.state);
    visit("patient/phoneNumber", record.phoneNumber);
    visit("patient/paceMakerModel", record.paceMakerModel);
}

// The recording's length as the card's reading wrote it ("3:05 horas", in
// the language of that reading), in the interface language; any other text
// as it was written.
QString recordingLengthShown(const std::string& stored) {
    // Accepts one to six hour digits, minutes from 00 to 59, a space and then text without digits.
    // The six-digit limit keeps the total in minutes well within an int.
    static const QRegularExpression hoursAndMinutes(QStringLiteral("^(\\d{1,6}):([0-5]\\d) \\D+$"));
    const QRegularExpressionMatch match = hoursAndMinutes.match(qtText::toQString(stored));
    if (!match.hasMatch()) return qtText::toQString(stored);
    // "3:05 horas" gives 3 * 60 + 5 = 185 minutes, passed on as 11100 seconds and worded afresh in
    // the current language.
    const int minutes = match.captured(1).toInt() * 60 + match.captured(2).toInt();
    return qtText::toQString(card_format::recordingLengthText(minutes * 60.0));
}

void copyIntoForm(THolterStudy& study, TFormStudyData& form) {
    // The form also serves new studies, so the mode has to be set on each run.
    form.newStudyMode = false;
    form.studyData.id = study.id;
    form.studyData.patientId = study.patientId;
    forEachStudyText(form.studyData,
                     [&](const char* key, auto& field) { field = study.studyData[key]; });
    form.studyData.recordingDateTime = study.recordingDateTime;
    form.recordingSource = connectionName(study.deviceProperties["device_type"]);
    // The three recorder properties are for display: copyIntoStudy does not write them back, so
    // the reworded length never replaces the stored one.
    form.recordingLength = recordingLengthShown(study.deviceProperties["recording_length"]);
    form.recordingBattery = qtText::toQString(study.deviceProperties["battery_load"]);
}

void copyIntoStudy(const TFormStudyData& form, THolterStudy& study) {
    // The number is taken from the form again, as it may differ from the one loaded; the patient
    // texts below come from the form's separate patient record.
    study.patientId = form.studyData.patientId;
    auto store = [&](const char* key, const auto& field) { study.studyData[key] = field.str(); };
    forEachStudyText(form.studyData, store);
    study.recordingDateTime = form.studyData.recordingDateTime.str();
    forEachPatientText(form.patientData, store);
}

}  // namespace

bool runStudyDataCommand(THolterDatabase& database, THolterStudy* study, TFormStudyData& form) {
    if (study == nullptr) return false;
    copyIntoForm(*study, form);
    // Leaves before copyIntoStudy, so the study's texts keep their values when the dialog is not
    // accepted.
    if (platform::showModal(form) != platform::ModalResult::Ok) return false;
    copyIntoStudy(form, *study);
    // The study already holds the new texts at this point; guard's result tells the caller whether
    // the save went through.
    return writeFailure::guard([&] { database.saveStudy(study); }, writeFailure::Road::StudyEdit,
                               {platform::translate("Error al guardar estudio: "),
                                platform::translate("Error no especificado al guardar estudio")});
}
