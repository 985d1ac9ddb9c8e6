/*
 * Edits one study and its patient through a set of controls that stand between the caller's
 * records and the user. Each showing fills the controls, either blank for a new study or from
 * `studyData` and the patient found in the database; the records take the edited values back only
 * when the dialog is accepted with a valid recording start. Birth date and age update each other
 * against `recordingDate`, with signal blocking and a flag to stop one from overwriting the other.
 * The study chooser and the pick-list editor are callbacks, and their buttons stay disabled until
 * these are set.
 */
#include "app/dialogs/TFormStudyData.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <iterator>

#include "app/dialogs/RecordDates.h"
#include "app/dialogs/RecordText.h"
#include "platform/numbers/Formatting.h"
#include "platform/qt/guard/SlotGuard.h"
#include "platform/qt/windows/IUserPrompt.h"
#include "platform/qt/windows/ModalResult.h"
#include "platform/qt/windows/WidgetTranslation.h"
#include "platform/qtcore/QtText.h"

using qtText::toQString;
using qtText::toStdString;
namespace limits = recordText::limits;

namespace {

// The maximum length also cuts text set from code, so a longer stored value is shown shortened and
// goes back to the record that way.
QLineEdit* lineEdit(QWidget* parent, int maxLength) {
    auto* edit = new QLineEdit(parent);
    edit->setMaxLength(maxLength);
    return edit;
}

// A memo that refuses text beyond its limit (a plain text edit has no
// maximum of its own).
QPlainTextEdit* memo(QWidget* parent) {
    auto* edit = new QPlainTextEdit(parent);
    edit->setTabChangesFocus(true);
    edit->setFixedHeight(44);
    // The limit is enforced after the fact: typed, pasted or program-set text that goes over it is
    // cut back to the first `limits::studyMemo` characters.
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [edit] {
        const QString text = edit->toPlainText();
        if (text.size() <= limits::studyMemo) return;
        // Replacing the text would emit textChanged again and re-enter this handler; the blocker
        // keeps the correction to a single pass.
        const QSignalBlocker block(edit);
        edit->setPlainText(text.left(limits::studyMemo));
        // Replacing the whole text sends the cursor to the start; without this the user would go
        // on typing in front of the text.
        edit->moveCursor(QTextCursor::End);
    });
    return edit;
}

QComboBox* freeTextCombo(QWidget* parent) {
    auto* combo = new QComboBox(parent);
    combo->setEditable(true);
    // Text typed and confirmed with Enter does not become a list entry; entries are added only
    // from the pick lists in editPickList.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->lineEdit()->setMaxLength(limits::studyName);
    // Names of institutions and doctors are data, so the translation of the widget tree must leave
    // them alone.
    platform::keepUntranslated(combo);
    return combo;
}

QLabel* boldValueLabel(QWidget* parent, const QString& text) {
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    platform::keepUntranslated(label);
    return label;
}

// A grid row "caption | control".
void addRow(QGridLayout* grid, int row, int column, const char* caption, QWidget* control,
            int span = 1) {
    // The label is created without a parent; it gets one, and with it an owner, from the panel on
    // which the grid is installed. `span` counts the control's columns alone: with column 0 and
    // span 3 it covers columns 1 to 3.
    grid->addWidget(new QLabel(QString::fromUtf8(caption)), row, column);
    grid->addWidget(control, row, column + 1, 1, span);
}

QString knownOrUnknown(const QString& text) {
    return text.isEmpty() ? qtText::tr("(desconocida)") : text;
}

// The genders of the list in the program's own words. A patient's gender is
// stored in the language it was chosen in; one stored in these words (as a
// program in Spanish stores it) is found in every language.
const char* const kGenders[] = {"N/C", "Femenino", "Masculino"};

// The battery's voltage as the recorder wrote it ("1.52V") with the decimal
// separator of the user's locale; any other text as it was written.
QString batteryShown(const QString& stored) {
    // The two groups leave out the point itself: "1.52V" gives "1" and "52V", which a comma locale
    // shows as "1,52V". One space before the V is accepted; "1V" or an empty text does not match
    // and comes back unchanged.
    static const QRegularExpression volts(QStringLiteral("^(\\d+)\\.(\\d+ ?V)$"));
    const QRegularExpressionMatch match = volts.match(stored);
    if (!match.hasMatch()) return stored;
    return match.captured(1) + toQString(platform::formatSettings().decimalSeparator) +
           match.captured(2);
}

}  // namespace

// The three panels are built first because the translation at the end walks the finished widget
// tree. Both buttons go through done(), where an acceptance can still be refused.
TFormStudyData::TFormStudyData(THolterDatabase& database, QWidget* parent)
    : QDialog(parent), database(database) {
    setWindowTitle(QStringLiteral("Datos del estudio"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildPatientPanel());
    layout->addWidget(buildStudyPanel());
    layout->addWidget(buildRecordingPanel());
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* btOK = buttons->addButton(QStringLiteral("Aceptar"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    btOK->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this,
            [this] { done(platform::dialogCode(platform::ModalResult::Ok)); });
    connect(buttons, &QDialogButtonBox::rejected, this,
            [this] { done(platform::dialogCode(platform::ModalResult::Cancel)); });
    layout->addWidget(buttons);
    // Keeps the dialog at the size its layout asks for, so that it adapts when the recording
    // pickers replace the label, and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    platform::translateWidgetTree(this);
}

// Creates the patient's controls and joins birth date and age. Leaving either field recomputes the
// other; a date change made in any other way, such as a pick in the calendar, reaches the age only
// while `birthDateFollowsAge` is set.
QWidget* TFormStudyData::buildPatientPanel() {
    auto* panel = new QGroupBox(QStringLiteral("Paciente"), this);
    auto* grid = new QGridLayout(panel);
    edSurname = lineEdit(panel, limits::name);
    edName = lineEdit(panel, limits::name);
    dtBirthDate = new QDateEdit(panel);
    dtBirthDate->setDisplayFormat(recordDates::qtShortDatePattern());
    dtBirthDate->setMinimumDate(QDate(1900, 1, 1));
    dtBirthDate->setCalendarPopup(true);
    edPatientAge = lineEdit(panel, limits::shortValue);
    // Only digits, or nothing, can be typed. An empty age is allowed, and patientAgeExit then
    // leaves the birth date alone.
    edPatientAge->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), edPatientAge));
    edPatientAge->setMaximumWidth(48);
    cbGender = new QComboBox(panel);
    // The items must keep the order of `kGenders`, since selectGender uses a position in that
    // array as the item's index.
    for (const char* gender : kGenders) cbGender->addItem(QString::fromUtf8(gender));
    edPatientWeight = lineEdit(panel, limits::shortValue);
    edPatientHeight = lineEdit(panel, limits::shortValue);
    edPersonID = lineEdit(panel, limits::personID);
    edHospitalID = lineEdit(panel, limits::personID);
    edSocialSecurity = lineEdit(panel, limits::socialSecurity);
    edPhoneNumber = lineEdit(panel, limits::socialSecurity);
    edAddress = lineEdit(panel, limits::name);
    edState = lineEdit(panel, limits::name);
    edCity = lineEdit(panel, limits::name);
    edPaceMaker = lineEdit(panel, limits::paceMakerModel);
    SpeedButton1 = new QToolButton(panel);
    SpeedButton1->setText(QStringLiteral("..."));
    SpeedButton1->setToolTip(QStringLiteral("Copiar el paciente de otro estudio"));
    SpeedButton1->setAutoRaise(true);
    // Stays disabled until setStudyChooser gives it something to call.
    SpeedButton1->setEnabled(false);

    auto* birth = new QHBoxLayout;
    birth->addWidget(dtBirthDate);
    birth->addWidget(edPatientAge);
    addRow(grid, 0, 0, "Apellido", edSurname);
    addRow(grid, 0, 2, "Nombre", edName);
    grid->addWidget(SpeedButton1, 0, 4);
    grid->addWidget(new QLabel(QStringLiteral("Fecha de nacimiento")), 1, 0);
    grid->addLayout(birth, 1, 1);
    addRow(grid, 1, 2, "Sexo", cbGender);
    addRow(grid, 2, 0, "Peso", edPatientWeight);
    addRow(grid, 2, 2, "Altura", edPatientHeight);
    addRow(grid, 3, 0, "DNI/otro", edPersonID);
    addRow(grid, 3, 2, "Historia Clínica", edHospitalID);
    addRow(grid, 4, 0, "Obra social", edSocialSecurity);
    addRow(grid, 4, 2, "Teléfono", edPhoneNumber);
    addRow(grid, 5, 0, "Dirección", edAddress, 3);
    addRow(grid, 6, 0, "Provincia", edState);
    addRow(grid, 6, 2, "Localidad", edCity);
    addRow(grid, 7, 0, "Modelo Marcapasos", edPaceMaker);
    // These fields hold data about the patient, which must not be mistaken for interface text when
    // the tree is translated.
    for (QLineEdit* edit :
         {edSurname, edName, edPatientWeight, edPatientHeight, edPersonID, edHospitalID,
          edSocialSecurity, edPhoneNumber, edAddress, edState, edCity, edPaceMaker})
        platform::keepUntranslated(edit);

    connect(SpeedButton1, &QToolButton::clicked, this,
            platform::guarded(this, &TFormStudyData::copyPatientOfStudy));
    connect(dtBirthDate, &QDateEdit::editingFinished, this,
            platform::guarded(this, &TFormStudyData::birthDateExit));
    // The flag is off while the controls are being filled, so that setting the birth date from
    // code does not overwrite the age.
    connect(dtBirthDate, &QDateEdit::dateChanged, this, [this] {
        if (birthDateFollowsAge) birthDateExit();
    });
    connect(edPatientAge, &QLineEdit::editingFinished, this,
            platform::guarded(this, &TFormStudyData::patientAgeExit));
    return panel;
}

QToolButton* TFormStudyData::pickListButton(int tag) {
    auto* button = new QToolButton(this);
    button->setText(QStringLiteral("..."));
    button->setEnabled(false);
    // The property marks the button as a pick-list button for setPickListEditor, which looks these
    // up instead of keeping pointers to them.
    button->setProperty("pickListTag", tag);
    // An edited list is saved at once.
    connect(button, &QToolButton::clicked, this,
            [this, tag] { platform::guardSlot([this, tag] { editPickList(tag); }); });
    return button;
}

// Lays out six rows of caption, control and pick-list button. The row number is also the button's
// tag, so the order here must match pickList and the arrays in editPickList: tags 0 to 2 are combo
// boxes, 3 to 5 are memos.
QWidget* TFormStudyData::buildStudyPanel() {
    auto* panel = new QGroupBox(QStringLiteral("Estudio"), this);
    auto* grid = new QGridLayout(panel);
    cbInstitutionName = freeTextCombo(panel);
    cbDoctorName = freeTextCombo(panel);
    cbReferringDoctorName = freeTextCombo(panel);
    memoIndication = memo(panel);
    memoTreatment = memo(panel);
    memoComments = memo(panel);
    lbPlan = new QLabel(QStringLiteral("Convenio:"), panel);
    lbDoctor = new QLabel(QStringLiteral("Responsable:"), panel);
    lbRefer = new QLabel(QStringLiteral("Solicitante:"), panel);
    lbTreatment = new QLabel(QStringLiteral("Indicaciones/motivo"), panel);
    lbMedication = new QLabel(QStringLiteral("Medicación/tratamiento"), panel);
    lbComments = new QLabel(QStringLiteral("Observaciones"), panel);
    const std::vector<std::pair<QLabel*, QWidget*>> rows = {
        {lbPlan, cbInstitutionName},      {lbDoctor, cbDoctorName},
        {lbRefer, cbReferringDoctorName}, {lbTreatment, memoIndication},
        {lbMedication, memoTreatment},    {lbComments, memoComments}};
    for (int tag = 0; tag < static_cast<int>(rows.size()); ++tag) {
        auto* caption = new QVBoxLayout;
        caption->addWidget(rows[tag].first);
        // Only the memo rows, from tag 3 on, carry the note about two lines.
        if (tag >= 3) caption->addWidget(new QLabel(QStringLiteral("(hasta 2 líneas)"), panel));
        grid->addLayout(caption, tag, 0);
        grid->addWidget(rows[tag].second, tag, 1);
        grid->addWidget(pickListButton(tag), tag, 2);
    }
    return panel;
}

// Shows the recording start as a label, with a date and a time picker hidden in the same row.
// SBRecordEdit starts unchecked, which matches the visible label and the hidden pickers.
QWidget* TFormStudyData::buildRecordingPanel() {
    auto* panel = new QGroupBox(QStringLiteral("Grabación"), this);
    auto* grid = new QGridLayout(panel);
    lbRecordingDateTime = boldValueLabel(panel, QStringLiteral("---"));
    SBRecordEdit = new QToolButton(panel);
    SBRecordEdit->setText(QStringLiteral("..."));
    SBRecordEdit->setCheckable(true);
    DTPRecordDate = new QDateEdit(panel);
    DTPRecordDate->setDisplayFormat(recordDates::qtShortDatePattern());
    DTPRecordDate->setCalendarPopup(true);
    DTPRecordTime = new QTimeEdit(panel);
    DTPRecordTime->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    DTPRecordDate->hide();
    DTPRecordTime->hide();
    lbRecordingLength = boldValueLabel(panel, {});
    lbRecordingSource = boldValueLabel(panel, {});
    lbRecordingBattery = boldValueLabel(panel, {});
    auto* when = new QHBoxLayout;
    when->addWidget(lbRecordingDateTime);
    when->addWidget(DTPRecordDate);
    when->addWidget(DTPRecordTime);
    when->addStretch();
    when->addWidget(SBRecordEdit);
    grid->addWidget(new QLabel(QStringLiteral("Fecha:")), 0, 0);
    grid->addLayout(when, 0, 1, 1, 3);
    addRow(grid, 1, 0, "Duración: ", lbRecordingLength);
    addRow(grid, 1, 2, "Batería:", lbRecordingBattery);
    addRow(grid, 2, 0, "Origen: ", lbRecordingSource, 3);
    connect(SBRecordEdit, &QToolButton::toggled, this,
            [this](bool down) { recordEditToggled(down); });
    connect(DTPRecordDate, &QDateEdit::dateChanged, this,
            platform::guarded(this, &TFormStudyData::recordDateChanged));
    connect(DTPRecordTime, &QTimeEdit::timeChanged, this,
            platform::guarded(this, &TFormStudyData::recordDateChanged));
    return panel;
}

void TFormStudyData::setStudyChooser(StudyChooser chooser) {
    chooseStudy = std::move(chooser);
    // An empty function disables the button again, so the chooser can also be taken away.
    SpeedButton1->setEnabled(static_cast<bool>(chooseStudy));
}

void TFormStudyData::setPickListEditor(PickListEditor editor) {
    editList = std::move(editor);
    for (auto* button : findChildren<QToolButton*>())
        if (button->property("pickListTag").isValid())
            button->setEnabled(static_cast<bool>(editList));
}

void TFormStudyData::showEvent(QShowEvent* event) {
    // Fills the controls before the base class handles the event, so the caller must have set the
    // mode, the records and the recording texts before showing the dialog.
    formShow();
    QDialog::showEvent(event);
}

void TFormStudyData::formShow() {
    if (newStudyMode)
        showNewStudy();
    else
        showEditStudy();
    lbRecordingSource->setText(recordingSource);
    lbRecordingLength->setText(knownOrUnknown(recordingLength));
    // The separator is changed first and the empty check comes after it; an empty voltage passes
    // through batteryShown unchanged and ends as "(desconocida)".
    lbRecordingBattery->setText(knownOrUnknown(batteryShown(recordingBattery)));
}

// Empties the controls and takes the recorder's start. The birth date is set to today while the
// flag is off, so the age stays blank instead of being computed from a date nobody entered; only
// then does the age begin to follow the date.
void TFormStudyData::showNewStudy() {
    birthDateFollowsAge = false;
    clearPatientControls();
    for (QComboBox* combo : {cbInstitutionName, cbDoctorName, cbReferringDoctorName})
        combo->clear();
    for (QPlainTextEdit* edit : {memoIndication, memoTreatment, memoComments}) edit->clear();
    recordingDate = recordingStart.date();
    setRecordingDateTime(recordingStart);
    dtBirthDate->setDate(QDate::currentDate());
    birthDateFollowsAge = true;
}

void TFormStudyData::clearPatientControls() {
    for (QLineEdit* edit :
         {edName, edSurname, edPatientAge, edPatientWeight, edPatientHeight, edPersonID,
          edHospitalID, edSocialSecurity, edPhoneNumber, edAddress, edState, edCity, edPaceMaker})
        edit->clear();
    // No gender is selected, which copyControlsToRecords stores as an empty text.
    cbGender->setCurrentIndex(-1);
}

// The stored age stays as stored: the birth date is set while the age does
// not follow it.
void TFormStudyData::showEditStudy() {
    birthDateFollowsAge = false;
    // Replaces whatever `patientData` held. When the patient is not found, an empty record that
    // carries the study's patient id takes its place, so the caller still gets back the id it
    // asked for and nothing of an earlier patient.
    if (!database.findPatient(studyData.patientId, patientData)) {
        patientData = {};
        patientData.id = studyData.patientId;
    }
    fillPatientControls();
    cbInstitutionName->setEditText(toQString(studyData.institutionName));
    cbDoctorName->setEditText(toQString(studyData.doctorName));
    cbReferringDoctorName->setEditText(toQString(studyData.referringDoctorName));
    memoTreatment->setPlainText(toQString(studyData.treatment));
    memoIndication->setPlainText(toQString(studyData.indication));
    memoComments->setPlainText(toQString(studyData.comments));
    // A birth date that cannot be parsed is shown as 1 January 1900, the earliest date the picker
    // accepts.
    dtBirthDate->setDate(
        recordDates::parseShortDate(patientData.birthDate).value_or(QDate(1900, 1, 1)));
    const auto start = recordDates::decodeStamp(studyData.recordingDateTime);
    // A stamp that cannot be decoded leaves `recordingDate` invalid, which turns off the computing
    // of age and birth date, and the dialog cannot be accepted until a start is picked.
    recordingDate = start ? start->date() : QDate();
    setRecordingDateTime(start.value_or(QDateTime()));
}

// Expects both records to be loaded. Age, weight and height come from the study, as they belong to
// the time of the recording; the other values come from the patient.
void TFormStudyData::fillPatientControls() {
    edName->setText(toQString(patientData.name));
    edSurname->setText(toQString(patientData.surname));
    edPatientAge->setText(toQString(studyData.patientAge));
    selectGender(patientData.gender.str());
    edPatientWeight->setText(toQString(studyData.patientWeight));
    edPatientHeight->setText(toQString(studyData.patientHeight));
    edPersonID->setText(toQString(patientData.personID));
    edHospitalID->setText(toQString(patientData.hospitalID));
    edSocialSecurity->setText(toQString(patientData.socialSecurity));
    edPhoneNumber->setText(toQString(patientData.phoneNumber));
    edAddress->setText(toQString(patientData.address));
    edState->setText(toQString(patientData.state));
    edCity->setText(toQString(patientData.city));
    edPaceMaker->setText(toQString(patientData.paceMakerModel));
}

// By the gender's word in the interface language, or else in the program's
// own words.
void TFormStudyData::selectGender(const std::string& gender) {
    // The fixed-string match ignores case. When it fails, the loop compares with the untranslated
    // words: "femenino" in an interface in another language still gives item 1. A word found in
    // neither leaves -1, no selection.
    int index = cbGender->findText(toQString(gender), Qt::MatchFixedString);
    for (int item = 0; index < 0 && item < static_cast<int>(std::size(kGenders)); ++item)
        if (QString::fromUtf8(kGenders[item]).compare(toQString(gender), Qt::CaseInsensitive) == 0)
            index = item;
    cbGender->setCurrentIndex(index);
}

// The pickers follow the value without echoing their changes back.
void TFormStudyData::setRecordingDateTime(const QDateTime& value) {
    recordingDateTime = value;
    lbRecordingDateTime->setText(value.isValid() ? recordDates::displayDateTime(value)
                                                 : QStringLiteral("---"));
    // Unblocked, the first setter would run recordDateChanged, which would read the new date with
    // the old time. For an invalid value it would also turn the substitutes below, today at 00:00,
    // into a valid start that nobody chose.
    const QSignalBlocker blockDate(DTPRecordDate);
    const QSignalBlocker blockTime(DTPRecordTime);
    DTPRecordDate->setDate(value.isValid() ? value.date() : QDate::currentDate());
    DTPRecordTime->setTime(value.isValid() ? value.time() : QTime(0, 0));
}

// Swaps label and pickers only; the recording start itself changes in recordDateChanged, so
// toggling back keeps what was picked.
void TFormStudyData::recordEditToggled(bool down) {
    lbRecordingDateTime->setVisible(!down);
    DTPRecordDate->setVisible(down);
    DTPRecordTime->setVisible(down);
}

// Builds the start from both pickers, whichever of them changed. This is how an invalid start
// becomes valid. The hidden label is kept up to date for when the toggle is released.
void TFormStudyData::recordDateChanged() {
    recordingDateTime = QDateTime(DTPRecordDate->date(), DTPRecordTime->time());
    lbRecordingDateTime->setText(recordDates::displayDateTime(recordingDateTime));
}

int TFormStudyData::ageAtRecording(const QDate& birthDate) const {
    return recordDates::ageAt(birthDate, recordingDate);
}

QDate TFormStudyData::birthDateFromAge(int age) const {
    return recordDates::birthDateForAge(age, recordingDate);
}

// Rewrites the age from the birth date. Without a valid recording date there is nothing to measure
// against, and the age stays as it is.
void TFormStudyData::birthDateExit() {
    if (recordingDate.isValid())
        edPatientAge->setText(QString::number(ageAtRecording(dtBirthDate->date())));
}

void TFormStudyData::patientAgeExit() {
    bool number = false;
    const int age = edPatientAge->text().toInt(&number);
    // An empty age, zero or an unknown recording date gives no birth date to compute, so the one
    // shown is kept.
    if (!number || age <= 0 || !recordingDate.isValid()) return;
    // Otherwise dateChanged could run birthDateExit and rewrite the age the user has just entered.
    const QSignalBlocker block(dtBirthDate);
    dtBirthDate->setDate(birthDateFromAge(age));
}

// Checks the value held by the dialog, not the pickers, which show today at 00:00 when there is no
// valid start. On failure the message includes the date and time patterns in use.
bool TFormStudyData::isRecordingDateTimeValid() {
    if (recordingDateTime.isValid()) return true;
    const QString hint = recordText::fill(
        qtText::tr("Debe ingresar una fecha/hora en formato << %s %s >>"),
        {recordDates::shortDatePatternText(), recordDates::shortTimePatternText()});
    platform::userPrompt().error(
        toStdString(qtText::tr("La fecha/hora de inicio de la grabación no es válida.") +
                    QLatin1Char('\n') + hint));
    return false;
}

void TFormStudyData::done(int result) {
    if (platform::modalResultOf(result) == platform::ModalResult::Ok) {
        // Returning without calling the base class keeps the dialog open, with the entries intact,
        // after the error message. Results other than Ok skip both the check and the copy.
        if (!isRecordingDateTimeValid()) return;
        copyControlsToRecords();
    }
    QDialog::done(result);
}

// Runs only on acceptance, once the recording start is known to be valid. It leaves the ids of
// study and patient as they were, and writes the birth date as short-date text, the form
// showEditStudy parses.
void TFormStudyData::copyControlsToRecords() {
    studyData.patientAge = toStdString(edPatientAge->text());
    studyData.patientWeight = toStdString(edPatientWeight->text());
    studyData.patientHeight = toStdString(edPatientHeight->text());
    studyData.institutionName = toStdString(cbInstitutionName->currentText());
    studyData.doctorName = toStdString(cbDoctorName->currentText());
    studyData.referringDoctorName = toStdString(cbReferringDoctorName->currentText());
    studyData.treatment = toStdString(memoTreatment->toPlainText());
    studyData.indication = toStdString(memoIndication->toPlainText());
    studyData.comments = toStdString(memoComments->toPlainText());
    patientData.name = toStdString(edName->text());
    patientData.surname = toStdString(edSurname->text());
    patientData.personID = toStdString(edPersonID->text().left(limits::personID));
    patientData.hospitalID = toStdString(edHospitalID->text().left(limits::personID));
    patientData.socialSecurity = toStdString(edSocialSecurity->text().left(limits::socialSecurity));
    patientData.phoneNumber = toStdString(edPhoneNumber->text());
    patientData.paceMakerModel = toStdString(edPaceMaker->text());
    patientData.address = toStdString(edAddress->text());
    patientData.state = toStdString(edState->text());
    patientData.city = toStdString(edCity->text());
    patientData.birthDate = recordDates::formatShortDate(dtBirthDate->date());
    // The text of the selected item is stored, in the interface language; selectGender is what
    // finds it again later.
    patientData.gender =
        cbGender->currentIndex() < 0 ? std::string() : toStdString(cbGender->currentText());
    studyData.recordingDateTime = recordDates::encodeStamp(recordingDateTime);
}

// Fills the patient's controls from another study and leaves `studyData` and `patientData` alone,
// so cancelling the dialog discards the copy. A cancelled choice or a record that is not found
// changes nothing.
void TFormStudyData::copyPatientOfStudy() {
    const std::optional<int> chosen = chooseStudy ? chooseStudy() : std::nullopt;
    if (!chosen) return;
    THolterDatabase::StudyData study;
    bool found = database.getFirstStudy(study);
    while (found && study.id != *chosen) found = database.getNextStudy(study);
    if (!found) return;
    THolterDatabase::PatientData patient;
    found = database.getFirstPatient(patient);
    while (found && patient.id != *chosen) found = database.getNextPatient(patient);
    if (!found) return;
    edSurname->setText(toQString(patient.surname));
    edName->setText(toQString(patient.name));
    selectGender(patient.gender.str());
    edPatientWeight->setText(toQString(study.patientWeight));
    edPatientHeight->setText(toQString(study.patientHeight));
    edPersonID->setText(toQString(patient.personID));
    edHospitalID->setText(toQString(patient.hospitalID));
    edSocialSecurity->setText(toQString(patient.socialSecurity));
    edPhoneNumber->setText(toQString(patient.phoneNumber));
    edPaceMaker->setText(toQString(patient.paceMakerModel));
    edAddress->setText(toQString(patient.address));
    edState->setText(toQString(patient.state));
    edCity->setText(toQString(patient.city));
    // Without a readable birth date, the date and the age already shown stay in place.
    const auto birth = recordDates::parseShortDate(patient.birthDate);
    if (!birth) return;
    const QSignalBlocker block(dtBirthDate);
    dtBirthDate->setDate(*birth);
    // The age is not copied, as it belongs to the other recording; it is computed for this one.
    // The explicit call is needed because the signal is blocked, and it works in both modes,
    // whatever the state of `birthDateFollowsAge`.
    birthDateExit();
}

// Returns the database's own list by reference, so the editor's changes land directly in what
// saveAuxTables writes. Any tag outside 0 to 4 gives the comment list; editPickList rejects tags
// outside 0 to 5 beforehand.
std::vector<std::string>& TFormStudyData::pickList(int tag) {
    switch (tag) {
        case 0:
            return database.planList;
        case 1:
            return database.doctorList;
        case 2:
            return database.referringDoctorList;
        case 3:
            return database.treatmentList;
        case 4:
            return database.medicationList;
        default:
            return database.commentList;
    }
}

void TFormStudyData::editPickList(int tag) {
    // The tag indexes the arrays below, so the range check has to come first.
    if (!editList || tag < 0 || tag > 5) return;
    const QLabel* titles[] = {lbPlan, lbDoctor, lbRefer, lbTreatment, lbMedication, lbComments};
    std::vector<std::string>& list = pickList(tag);
    const std::optional<std::string> chosen = editList(titles[tag]->text(), list);
    if (!chosen) return;
    database.saveAuxTables();
    QComboBox* combos[] = {cbInstitutionName, cbDoctorName, cbReferringDoctorName};
    QPlainTextEdit* memos[] = {memoIndication, memoTreatment, memoComments};
    if (tag < 3) {
        // Clearing the combo box also wipes its text, and the first entry added to an empty one
        // becomes current. The user's text is therefore saved before the list is rebuilt and put
        // back afterwards.
        const QString text = combos[tag]->currentText();
        combos[tag]->clear();
        for (const std::string& entry : list) combos[tag]->addItem(toQString(entry));
        combos[tag]->setEditText(text);
    } else {
        // The entry goes on a new line after the existing text, and the memo's own limit still
        // applies. Tag 4, for example, gives index 1, memoTreatment.
        memos[tag - 3]->appendPlainText(toQString(*chosen));
    }
}
