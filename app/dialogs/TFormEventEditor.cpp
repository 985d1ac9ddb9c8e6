/*
 * Edits one event held in the form's public members and checks it against the recording's bounds.
 * FormShow loads the description history and then the fields; btOKClick reads them back, checks
 * start, bounds and length in that order, and stops at the first refusal. Only an event that
 * passes every check reaches the history and closes the form. Members may already hold new values
 * after a refusal, so callers must rely on them only after Ok.
 */
#include "app/dialogs/TFormEventEditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <cmath>

#include "app/settings/DialogParts.h"
#include "platform/failures/UnreadableFileText.h"
#include "platform/files/Folders.h"
#include "platform/numbers/DateTimeText.h"
#include "platform/numbers/Formatting.h"
#include "platform/numbers/NumberText.h"
#include "platform/qt/guard/SlotGuard.h"
#include "platform/qt/windows/IUserPrompt.h"
#include "platform/qt/windows/ModalResult.h"
#include "platform/qt/windows/WidgetTranslation.h"
#include "platform/qtcore/QtText.h"
#include "platform/text/Translation.h"

namespace {

// Date-times count in days, so seconds are divided by this before being added to one.
constexpr double secondsPerDay = 86400.0;
constexpr const char* historyFileName = "EVENTDESCRIPTIONS.AC";

// Replaces one occurrence per call, so nested calls fill successive "%s" marks from left to right;
// a text without the mark comes back unchanged.
std::string replaceFirst(std::string text, std::string_view what, const std::string& with) {
    if (auto at = text.find(what); at != std::string::npos) text.replace(at, what.size(), with);
    return text;
}

}  // namespace

TFormEventEditor::TFormEventEditor(QWidget* parent)
    : ModalForm(parent), historyFolder(platform::databaseFolder()) {
    setWindowTitle(QStringLiteral("Guardar evento"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    comboHistorial = new QComboBox(this);
    // Must come before the completer calls below: a combo box has a completer only while it is
    // editable.
    comboHistorial->setEditable(true);
    // Enter must not add the typed text to the list by itself; rememberDescription decides what
    // goes in, after the event has passed its checks.
    comboHistorial->setInsertPolicy(QComboBox::NoInsert);
    comboHistorial->setMinimumWidth(320);
    // The history drops down with the matching descriptions while typing.
    comboHistorial->completer()->setCompletionMode(QCompleter::PopupCompletion);
    comboHistorial->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    edStartTime = new QLineEdit(this);
    edLength = new QLineEdit(this);
    checkReport = new QCheckBox(QStringLiteral("Ver en informe"), this);
    grid->addWidget(new QLabel(QStringLiteral("Descripción"), this), 0, 0);
    grid->addWidget(comboHistorial, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Inicio"), this), 1, 0);
    grid->addWidget(edStartTime, 1, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Duración"), this), 2, 0);
    grid->addWidget(edLength, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("segs."), this), 2, 2);
    grid->addWidget(checkReport, 3, 1, 1, 2);
    layout->addLayout(grid);
    auto buttons = dialogParts::addOkCancel(*this, *layout);
    btOK = buttons.ok;
    btCancel = buttons.cancel;
    connect(btOK, &QPushButton::clicked, this,
            platform::guarded(this, &TFormEventEditor::btOKClick));
    // The tab order is a ring that puts the description last, since FormShow already gives it the
    // focus.
    setTabOrder(edStartTime, edLength);
    setTabOrder(edLength, checkReport);
    setTabOrder(checkReport, btOK);
    setTabOrder(btOK, btCancel);
    setTabOrder(btCancel, comboHistorial);
    platform::translateWidgetTree(this);
}

void TFormEventEditor::showEvent(QShowEvent* event) {
    ModalForm::showEvent(event);
    // A show event from the window system, such as on restoring the window, must not reload the
    // fields over what the user has typed.
    if (!event->spontaneous()) FormShow();
}

std::string TFormEventEditor::formatStart(double value) const {
    return platform::formatDateTime(dateTimeText::dateTimePattern(platform::formatSettings()),
                                    value);
}

std::filesystem::path TFormEventEditor::historyPath() const {
    return historyFolder / historyFileName;
}

void TFormEventEditor::showHistory() {
    // Emptying and refilling the list can change the text in the edit line, so both callers set
    // that text again afterwards.
    comboHistorial->clear();
    for (const std::string& line : history.entries())
        comboHistorial->addItem(qtText::toQString(line));
}

// A history that cannot be read right now is told once and kept as it is:
// the event is saved without it.
void TFormEventEditor::FormShow() {
    switch (history.load(historyPath())) {
        case EventDescriptionHistory::Loaded::Read:
            showHistory();
            break;
        case EventDescriptionHistory::Loaded::Unreadable: {
            // Told as the editor opens: the box's loop runs before the
            // editor's window is mapped, and an X server without a window
            // manager hands back that window's first, unsized geometry
            // meanwhile. The editor opens at the size it was given.
            const QSize sized = size();
            platform::userPrompt().warning(
                platform::unreadableFileText::whileWorking(historyPath()));
            if (size() != sized) resize(sized);
            break;
        }
        case EventDescriptionHistory::Loaded::Absent:
            break;
    }
    // Set after the history is loaded, because showHistory disturbs the edit text.
    comboHistorial->setEditText(qtText::toQString(eventText));
    edStartTime->setText(qtText::toQString(formatStart(eventStart)));
    edLength->setText(QString::number(eventLength));
    checkReport->setChecked(showInReport);
    comboHistorial->setFocus();
}

bool TFormEventEditor::readStart() {
    const auto& settings = platform::formatSettings();
    auto value = dateTimeText::parseDateTime(qtText::toStdString(edStartTime->text()),
                                             dateTimeText::dateTimePattern(settings), settings);
    if (value) {
        // Stored only when the text parses, as startWithinRecording compares this member and not
        // the field.
        eventStart = *value;
        return true;
    }
    // Translated with its "%s" marks still in place, because the filled text would depend on the
    // user's formats and match no fixed entry.
    std::string text = platform::translate(
        "La fecha/hora de inicio no es válida.\nDebe ingresar una fecha/hora en formato << %s %s "
        ">>");
    text = replaceFirst(replaceFirst(text, "%s", settings.shortDateFormat), "%s",
                        settings.longTimeFormat);
    dialogParts::refuseFieldWithText(edStartTime, text);
    return false;
}

bool TFormEventEditor::startWithinRecording() {
    // The length is in seconds: 3600 adds 1/24 of a day, so a recording begun at 10:00:00 ends at
    // 11:00:00.
    double end = recordingStart + recordingLength / secondsPerDay;
    // Compared in whole milliseconds: the shown texts carry no more, so a
    // start typed as exactly the end is not refused by rounding.
    auto ms = [](double value) { return std::llround(value * secondsPerDay * 1000.0); };
    const char* message = nullptr;
    double shown = 0;
    // Both bounds are accepted: in that recording 10:00:00 and 11:00:00 pass, while 09:59:59 and
    // 11:00:01 are refused.
    if (ms(eventStart) < ms(recordingStart)) {
        message =
            "La fecha/hora de inicio del evento debe ser posterior al inicio de la grabación.";
        shown = recordingStart;
    } else if (ms(eventStart) > ms(end)) {
        message = "La fecha/hora de inicio del evento debe ser anterior al final de la grabación.";
        // Proposes one second before the end: 11:30:00 typed for a recording ending at 11:00:00 is
        // replaced by 10:59:59.
        shown = end - 1 / secondsPerDay;
    }
    if (!message) return true;
    // The proposal goes into the field only; the user must press OK again, which reads and checks
    // it anew.
    edStartTime->setText(qtText::toQString(formatStart(shown)));
    dialogParts::refuseField(edStartTime, message);
    return false;
}

bool TFormEventEditor::readLength() {
    auto value = platform::parseInt(qtText::toStdString(edLength->text()));
    // Zero is refused too, so a new event left at the default length of 0 cannot be accepted
    // unchanged.
    if (value && *value > 0) {
        eventLength = *value;
        return true;
    }
    dialogParts::refuseField(
        edLength, "La duración del evento debe ser una cantidad entera y positiva en segundos.");
    return false;
}

void TFormEventEditor::rememberDescription() {
    // A history that could not be read is never saved over, which would replace the user's file
    // with the new entry alone. Nothing is written either when add reports no change.
    if (history.unread() || !history.add(eventText)) return;
    showHistory();
    comboHistorial->setEditText(qtText::toQString(eventText));
    // The history only helps typing: an event is never lost for it.
    if (!history.save(historyPath()))
        platform::userPrompt().warning(
            platform::translate("No se pudo guardar el historial de descripciones."));
}

void TFormEventEditor::btOKClick() {
    // Description and report flag need no check, so they are taken first; an empty description is
    // not refused here.
    eventText = qtText::toStdString(comboHistorial->currentText());
    showInReport = checkReport->isChecked();
    // The order matters: the bounds check needs the start that readStart has just stored.
    if (!readStart() || !startWithinRecording() || !readLength()) return;
    rememberDescription();
    done(platform::dialogCode(platform::ModalResult::Ok));
}
