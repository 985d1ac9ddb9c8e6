/*
 * Edits the print options of a report: which tables and graphics to print, how event strips are
 * drawn, and the time window, channels and scale of the compressed ECG. FormShow loads the
 * controls from the report data, and btOKClick validates them, writes them back through store,
 * saves, and then makes the resulting options the database's defaults. Plain on/off options travel
 * through flagBoxes, a list of key and check box pairs that both loading and storing walk; the
 * others are handled one by one. Times are day numbers whose fraction is the time of day.
 * setReportData must come before showing.
 */
#include "app/dialogs/TFormReportOptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <cmath>

#include "app/settings/DialogParts.h"
#include "model/THolterDatabase.h"
#include "model/THolterReportData.h"
#include "platform/Errors.h"
#include "platform/door/WriteOperation.h"
#include "platform/numbers/DateTime.h"
#include "platform/numbers/Formatting.h"
#include "platform/numbers/NumberText.h"
#include "platform/qt/guard/SlotGuard.h"
#include "platform/qt/windows/ModalResult.h"
#include "platform/qtcore/QtText.h"
#include "report/HolterPrintOptions.h"
#include "report/ReportDateText.h"
#include "storage/TXmlFileHolterReportData.h"

namespace {

const char* kTrue = "true";
const char* kFalse = "false";

const char* flagText(bool set) { return set ? kTrue : kFalse; }

// A date that cannot be encoded counts as day 0, so the sum in windowStart or windowEnd still has
// a value.
double dayValue(const QDate& date) {
    return platform::encodeDate(date.year(), date.month(), date.day()).value_or(0.0);
}

double timeValue(const QTime& time) {
    return platform::encodeTime(time.hour(), time.minute(), time.second()).value_or(0.0);
}

void showDateTime(double value, QDateEdit* date, QTimeEdit* time) {
    const platform::DateTimeParts parts = platform::decodeDateTime(value);
    date->setDate(QDate(parts.year, parts.month, parts.day));
    time->setTime(QTime(parts.hour, parts.minute, parts.second));
}

// The first clock time hours:minutes at or after `start`.
double clockTimeAfter(double start, int hours, int minutes) {
    // Compares within the day of start and moves to the next day when the clock time has already
    // passed. With start 100.75 (18:00), 20:00 is 72000 s against 64800 s and stays on day 100,
    // giving about 100.833; 2:30 is only 9000 s and falls on day 101, giving about 101.104.
    const double seconds = (hours * 60.0 + minutes) * 60.0;
    const double day = std::floor(start);
    const double secondsOfStart = (start - day) * 86400.0;
    return (seconds >= secondsOfStart ? day : day + 1) + seconds / 86400.0;
}

std::optional<std::pair<int, int>> hoursAndMinutes(const std::string& text) {
    int hours = 0;
    int minutes = 0;
    // Both numbers are required: "7:30" gives 7 and 30, while "7" or an empty text gives nothing.
    // Whatever follows the minutes is ignored.
    if (std::sscanf(text.c_str(), "%d:%d", &hours, &minutes) != 2) return std::nullopt;
    return std::pair{hours, minutes};
}

}  // namespace

TFormReportOptions::TFormReportOptions(THolterDatabase& database, QWidget* parent)
    : ModalForm(parent), database(database) {
    setWindowTitle("Opciones avanzadas de informe");
    auto* layout = new QVBoxLayout(this);
    auto* columns = new QHBoxLayout;
    columns->addWidget(buildTables());
    auto* right = new QVBoxLayout;
    right->addWidget(buildEvents());
    checkPrintFullDisclosure = new QCheckBox("Imprimir ECG comprimido (\"full disclosure\")", this);
    QFont bold = checkPrintFullDisclosure->font();
    bold.setBold(true);
    checkPrintFullDisclosure->setFont(bold);
    right->addWidget(checkPrintFullDisclosure);
    right->addWidget(buildFullDisclosure());
    columns->addLayout(right);
    layout->addLayout(columns);
    auto buttons = dialogParts::addOkCancel(*this, *layout);
    btOK = buttons.ok;
    btCancel = buttons.cancel;
    // Follows the user's clicks. The signal comes only when the state changes, so FormShow also
    // calls the same method itself.
    connect(checkPrintFullDisclosure, &QCheckBox::toggled, this,
            platform::guarded(this, &TFormReportOptions::enableFullDisclosure));
    connect(btOK, &QPushButton::clicked, this, [this] {
        // The flag stays false when validation refuses the input and also when btOKClick ends in
        // an exception, so in both cases the dialog stays open with what was entered.
        bool stored = false;
        platform::guardSlot([&] { stored = btOKClick(); });
        if (stored) done(platform::dialogCode(platform::ModalResult::Ok));
    });
}

// Creates a check box and registers it under its option key, which is all that FormShow and store
// need to load and save it. The parent must already have a layout, since the box is added to it.
QCheckBox* TFormReportOptions::flagBox(QWidget* parent, const char* caption, const char* key) {
    auto* box = new QCheckBox(caption, parent);
    flagBoxes.push_back({key, box});
    parent->layout()->addWidget(box);
    return box;
}

QGroupBox* TFormReportOptions::flagGroup(QWidget* parent, const char* title,
                                         std::span<const FlagCaption> flags) {
    auto* group = new QGroupBox(title, parent);
    // The layout installs itself on the group, and must do so before the loop because flagBox adds
    // to the parent's layout.
    new QVBoxLayout(group);
    for (const FlagCaption& flag : flags) flagBox(group, flag.caption, flag.key);
    return group;
}

// A new on/off option needs just a line in one of these arrays to be shown, loaded and stored. To
// be carried into the database's defaults as well, its key must be in reportOptionKeys, the list
// btOKClick copies from.
QWidget* TFormReportOptions::buildTables() {
    static constexpr FlagCaption kTables[] = {
        {"Sumario 24 hs.", "printSummaryTable"},
        {"Bradicardia / pausas", "printBradyTable"},
        {"Análisis ST", "printSTTable"},
        {"Análisis VFC (tiempo)", "printHRVTimeTable"},
        {"Análisis VFC (frecuencia)", "printHRVFreqTable"},
    };
    static constexpr FlagCaption kGraphics[] = {
        {"Frecuencia cardíaca - tendencia 24 hs.", "printBPMGraphic"},
        {"Intervalo RR - distribución / tendencia 24 hs.", "printRRGraphic"},
        {"Eventos ventriculares por minuto", "printPVCGraphic"},
        {"Eventos supraventriculares por minuto", "printPSVCGraphic"},
        {"Análisis ST", "printSTGraphic"},
        {"Análisis VFC (tiempo)", "printHRVTimeGraphic"},
        {"Análisis VFC (frecuencia)", "printHRVFreqGraphic"},
        {"Análisis QT", "printQTGraphic"},
        {"Análisis PR", "printPRGraphic"},
    };
    auto* column = new QWidget(this);
    auto* layout = new QVBoxLayout(column);
    layout->addWidget(flagGroup(column, "Imprimir tablas", kTables));
    layout->addWidget(flagGroup(column, "Imprimir gráficos", kGraphics));
    layout->addStretch(1);
    return column;
}

QWidget* TFormReportOptions::buildEvents() {
    auto* group = new QGroupBox("Impresión de tiras de eventos", this);
    auto* layout = new QGridLayout(group);
    // Sharing one parent makes the two radio buttons exclusive, so together they hold the single
    // option printCompleteEvent.
    rbPrintCompleteEventFalse =
        new QRadioButton("Imprimir solamente el comienzo (una sola tira de 7.5 seg.)", group);
    rbPrintCompleteEventTrue =
        new QRadioButton("Imprimir toda la duración (una o más tiras de 7.5 seg.)", group);
    comboRhythmIndex = new QComboBox(group);
    // The position in this list is what rhythmIndex stores, counted from 0, so reordering the
    // entries would change the meaning of saved reports.
    comboRhythmIndex->addItems({"Canal 1", "Canal 2", "Canal 3"});
    layout->addWidget(rbPrintCompleteEventFalse, 0, 0, 1, 2);
    layout->addWidget(rbPrintCompleteEventTrue, 1, 0, 1, 2);
    layout->addWidget(new QLabel("Trazo largo:", group), 2, 0);
    layout->addWidget(comboRhythmIndex, 2, 1);
    return group;
}

QWidget* TFormReportOptions::buildFullDisclosure() {
    auto* group = new QGroupBox(this);
    auto* layout = new QGridLayout(group);
    dtpDateStart = new QDateEdit(group);
    dtpTimeStart = new QTimeEdit(group);
    dtpDateEnd = new QDateEdit(group);
    dtpTimeEnd = new QTimeEdit(group);
    for (QTimeEdit* time : {dtpTimeStart, dtpTimeEnd}) time->setDisplayFormat("HH:mm");
    comboFullDisclosureMinPerPage = new QComboBox(group);
    // These are stored as text and found again by text, so entries may be reordered, but one that
    // is removed no longer matches the reports that hold it.
    comboFullDisclosureMinPerPage->addItems({"20", "30", "60", "120"});
    comboFullDisclosureHeightFactor = new QComboBox(group);
    // Being editable, this box accepts factors outside the list, which is why
    // fullDisclosureIsValid checks its text.
    comboFullDisclosureHeightFactor->setEditable(true);
    comboFullDisclosureHeightFactor->addItems({"0.5", "1.0", "1.5", "2.0", "2.5", "3.0"});
    comboFullDisclosureHeightFactor->setCurrentText("2.5");
    auto* start = new QLabel("Horario:  desde", group);
    auto* end = new QLabel("hasta", group);
    auto* minutes = new QLabel("Minutos por página", group);
    auto* factor = new QLabel("Factor de amplitud", group);
    auto* hint = new QLabel(
        "NOTA: se recomienda imprimir un canal a 30 min/pág. o dos canales a 20 min/pág.", group);
    hint->setWordWrap(true);
    layout->addWidget(start, 0, 0);
    layout->addWidget(dtpDateStart, 0, 1);
    layout->addWidget(dtpTimeStart, 0, 2);
    layout->addWidget(end, 1, 0);
    layout->addWidget(dtpDateEnd, 1, 1);
    layout->addWidget(dtpTimeEnd, 1, 2);
    layout->addWidget(minutes, 2, 0);
    layout->addWidget(comboFullDisclosureMinPerPage, 2, 1);
    auto* channels = new QHBoxLayout;
    for (int c = 0; c < 3; ++c) {
        channelBoxes[c] = new QCheckBox(QString("Canal %1").arg(c + 1), group);
        channels->addWidget(channelBoxes[c]);
    }
    layout->addLayout(channels, 3, 0, 1, 3);
    layout->addWidget(factor, 4, 0);
    layout->addWidget(comboFullDisclosureHeightFactor, 4, 1);
    layout->addWidget(hint, 5, 0, 1, 3);
    // The controls that enableFullDisclosure switches. The check box that governs them is left
    // out, or unticking it would disable it too.
    fullDisclosureControls = {start,
                              end,
                              minutes,
                              factor,
                              hint,
                              dtpDateStart,
                              dtpTimeStart,
                              dtpDateEnd,
                              dtpTimeEnd,
                              comboFullDisclosureMinPerPage,
                              comboFullDisclosureHeightFactor};
    for (QCheckBox* box : channelBoxes) fullDisclosureControls.push_back(box);
    return group;
}

// Only keeps the pointer and the start; the controls change at the next FormShow. The start serves
// as the default window start and as the reference for stored times that carry no date.
void TFormReportOptions::setReportData(THolterReportData* data, double start) {
    reportData = data;
    recordingStart = start;
}

void TFormReportOptions::showEvent(QShowEvent* event) {
    ModalForm::showEvent(event);
    platform::guardSlot([this] { FormShow(); });
}

// Only "true", in upper or lower case, counts as set; an empty text or "1" reads as off.
bool TFormReportOptions::flag(const char* key) const {
    return QString::fromStdString(reportData->getOption(key)).compare(kTrue, Qt::CaseInsensitive) ==
           0;
}

void TFormReportOptions::FormShow() {
    if (reportData == nullptr) throw EFormError("TFormReportOptions : reportData no fue asignado");
    for (const FlagBox& entry : flagBoxes) entry.box->setChecked(flag(entry.key));
    // The checked button of an exclusive pair cannot be unchecked directly. Checking the first one
    // clears a choice left from an earlier showing, and the next line then moves the mark if the
    // option is set.
    rbPrintCompleteEventFalse->setChecked(true);
    rbPrintCompleteEventTrue->setChecked(flag("printCompleteEvent"));
    checkPrintFullDisclosure->setChecked(flag("printFullDisclosure"));
    // Needed even though the toggled signal is connected: when the box already has the stored
    // state, as with an unticked box and an option that is off, no signal comes.
    enableFullDisclosure(checkPrintFullDisclosure->isChecked());
    showWindowEnd("fullDisclosureStartDateTime", "fullDisclosureStartTime", dtpDateStart,
                  dtpTimeStart, recordingStart);
    // Without a stored end the window is one hour long, 1/24 of a day from the start of the
    // recording.
    showWindowEnd("fullDisclosureEndDateTime", "fullDisclosureEndTime", dtpDateEnd, dtpTimeEnd,
                  recordingStart + 1.0 / 24);
    const int minutes = comboFullDisclosureMinPerPage->findText(
        qtText::toQString(reportData->getOption("fullDisclosureMinutesPerPage")));
    // A stored value not in the list gives -1, which becomes the first entry: "45" is shown as 20.
    comboFullDisclosureMinPerPage->setCurrentIndex(std::max(minutes, 0));
    for (int c = 0; c < 3; ++c)
        channelBoxes[c]->setChecked(
            flag(("fullDisclosurePrintChannel(" + std::to_string(c) + ")").c_str()));
    const int rhythm = platform::leadingInt(reportData->getOption("rhythmIndex"));
    // Indexes 1 and 2 are taken as stored; everything else, such as 0, 3 or a negative number,
    // selects the first channel.
    comboRhythmIndex->setCurrentIndex(rhythm > 0 && rhythm < comboRhythmIndex->count() ? rhythm
                                                                                       : 0);
    const std::string factor = reportData->getOption("fullDisclosureHeightFactor");
    // A positive factor is shown exactly as stored, without reformatting.
    comboFullDisclosureHeightFactor->setCurrentText(
        platform::leadingDouble(factor) > 0 ? qtText::toQString(factor) : "2.5");
}

// A stored window end that cannot be read is shown like an empty one.
void TFormReportOptions::showWindowEnd(const char* key, const char* olderKey, QDateEdit* date,
                                       QTimeEdit* time, double whenEmpty) {
    // Tries three sources in turn: the full date and time under key, the clock time under
    // olderKey, and whenEmpty. A clock time has no date, so it is placed at its first occurrence
    // from the recording start: "02:30" in a recording begun at 18:00 lands on the following day.
    // Since store writes only the full form, that one takes precedence at the next showing.
    const auto stored = report::HolterPrintOptions::windowDateTime(reportData->getOption(key),
                                                                   platform::formatSettings());
    const auto older = hoursAndMinutes(reportData->getOption(olderKey));
    double value = whenEmpty;
    if (stored)
        value = *stored;
    else if (older)
        value = clockTimeAfter(recordingStart, older->first, older->second);
    showDateTime(value, date, time);
}

void TFormReportOptions::enableFullDisclosure(bool enabled) {
    for (QWidget* control : fullDisclosureControls) control->setEnabled(enabled);
}

double TFormReportOptions::windowStart() const {
    return dayValue(dtpDateStart->date()) + timeValue(dtpTimeStart->time());
}

double TFormReportOptions::windowEnd() const {
    return dayValue(dtpDateEnd->date()) + timeValue(dtpTimeEnd->time());
}

// Stops at the first problem, so one message is given per attempt. A window whose start equals its
// end is refused too, as it would be empty.
bool TFormReportOptions::fullDisclosureIsValid() {
    if (windowStart() >= windowEnd()) {
        dialogParts::refuseField(dtpDateEnd, "La fecha/hora final debe ser posterior a la inicial");
        return false;
    }
    if (!channelBoxes[0]->isChecked() && !channelBoxes[1]->isChecked() &&
        !channelBoxes[2]->isChecked()) {
        dialogParts::refuseField(channelBoxes[0],
                                 "Debe seleccionar al menos un canal para imprimir");
        return false;
    }
    if (platform::leadingDouble(
            qtText::toStdString(comboFullDisclosureHeightFactor->currentText())) <= 0) {
        dialogParts::refuseField(comboFullDisclosureHeightFactor,
                                 "Debe ingresar un número positivo para el factor de amplitud");
        return false;
    }
    return true;
}

bool TFormReportOptions::btOKClick() {
    // The step with its cleanup: one answer while the folder cannot be reached.
    const platform::heldFolders::WriteOperation operation;
    // The compressed ECG fields are checked only when they are going to be stored. A refusal comes
    // before store, so the report data is still unchanged.
    if (checkPrintFullDisclosure->isChecked() && !fullDisclosureIsValid()) return false;
    store();
    reportData->save();
    std::vector<std::pair<std::string, std::string>> defaults;
    // The defaults are read back from the report data and not from the controls, so they also take
    // in options that store left as they were. This has to follow store, or the previous values
    // would become the defaults.
    for (std::string_view key : reportOptionKeys)
        defaults.emplace_back(key, reportData->getOption(std::string(key)));
    database.setDefaultReportOptions(defaults);
    return true;
}

// Changes the report data in memory; writing it out is left to the save in btOKClick.
void TFormReportOptions::store() {
    for (const FlagBox& entry : flagBoxes)
        reportData->setOption(entry.key, flagText(entry.box->isChecked()));
    reportData->setOption("printCompleteEvent", flagText(rbPrintCompleteEventTrue->isChecked()));
    reportData->setOption("printFullDisclosure", flagText(checkPrintFullDisclosure->isChecked()));
    // With the box unticked, the window, channels and scale already in the report data are kept
    // and appear again at the next showing.
    if (checkPrintFullDisclosure->isChecked()) {
        // Stored free of the regional settings, which may change before the
        // report is printed.
        reportData->setOption("fullDisclosureStartDateTime", reportDateText::text(windowStart()));
        reportData->setOption("fullDisclosureEndDateTime", reportDateText::text(windowEnd()));
        reportData->setOption("fullDisclosureMinutesPerPage",
                              qtText::toStdString(comboFullDisclosureMinPerPage->currentText()));
        // Keys count channels from 0 while the captions count from 1: the box "Canal 1" is stored
        // under fullDisclosurePrintChannel(0).
        for (int c = 0; c < 3; ++c)
            reportData->setOption("fullDisclosurePrintChannel(" + std::to_string(c) + ")",
                                  flagText(channelBoxes[c]->isChecked()));
        reportData->setOption("fullDisclosureHeightFactor",
                              qtText::toStdString(comboFullDisclosureHeightFactor->currentText()));
    }
    // Stored whether or not the compressed ECG is printed, as it belongs to the event strips;
    // "Canal 2" is written as "1".
    reportData->setOption("rhythmIndex", std::to_string(comboRhythmIndex->currentIndex()));
}
