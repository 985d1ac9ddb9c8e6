/*
 * Edits nine analysis parameters in two halves built from one table, whose row index ties together
 * an edit, a database key and a study text. Showing the form loads the upper half from the
 * database and, in study mode, the lower half from the study texts, so the caller sets these
 * before showing it. Aceptar checks a row and at once stores its text, defaults first, and closes
 * the form when no row is refused.
 */
#include "app/settings/TFormAnalysisConfig.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <regex>

#include "app/settings/DialogParts.h"
#include "model/THolterDatabase.h"
#include "platform/numbers/NumberText.h"
#include "platform/qt/guard/SlotGuard.h"
#include "platform/qt/windows/ModalResult.h"
#include "platform/qt/windows/WidgetTranslation.h"
#include "platform/qtcore/QtText.h"

namespace {

struct ParameterRow {
    int panel;  // 0 "Arritmias", 1 "Eventos ST", 2 "Análisis HRV"
    const char* label;
    const char* unit;
    bool time;
    const char* key;
};

// Other code depends on this order: studyTexts() lists its members the same way, and buildHalf()
// counts the panel 2 rows from index 5 in pairs of start and end. A row inserted earlier shifts
// both.
constexpr ParameterRow rows[TFormAnalysisConfig::parameterCount] = {
    {0, "Taquicardias: más de ", "bpm", false, "analysis/arrhythmia/tachycardiaBPMLimit"},
    {0, "Bradicardias: menos de ", "bpm", false, "analysis/arrhythmia/bradycardiaBPMLimit"},
    {0, "Pausas: RR mayor a ", "seg.", false, "analysis/arrhythmia/pauseInterval"},
    {1, "Depresión: mínimo ", "mm.", false, "analysis/ST/depressionLimit"},
    {1, "Elevación: mínimo ", "mm.", false, "analysis/ST/elevationLimit"},
    {2, "Horario vigilia: de", "", true, "analysis/HRV/awakeStartTime"},
    {2, "a", "", true, "analysis/HRV/awakeEndTime"},
    {2, "Horario sueño: de", "", true, "analysis/HRV/asleepStartTime"},
    {2, "a", "", true, "analysis/HRV/asleepEndTime"},
};

constexpr const char* panelTitles[3] = {"Arritmias", "Eventos ST", "Análisis HRV"};

QLineEdit* makeEdit(const ParameterRow& row, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    if (row.time) {
        // In the mask, 0 is an optional digit and 9 a required one, so the first hour place may
        // stay blank.
        edit->setInputMask(QStringLiteral("09:99"));
        edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("00:00")) + 16);
    } else {
        edit->setMaxLength(TFormAnalysisConfig::maxParameterLength);
        edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("0000.00")) + 16);
    }
    return edit;
}

// The masked time edits read back in the stored form: unfilled places are
// blanks (" 9:30", "  :  ").
std::string fieldText(int row, const QLineEdit* edit) {
    // For a masked edit text() would drop the blanks, turning " 9:30" into "9:30".
    return qtText::toStdString(rows[row].time ? edit->displayText() : edit->text());
}

// A time needs no length limit, as its mask already fixes it at five places.
void showSetting(int row, QLineEdit* edit, const std::string& value) {
    if (rows[row].time)
        edit->setText(qtText::toQString(value));
    else
        dialogParts::setLimitedText(edit, qtText::toQString(value),
                                    TFormAnalysisConfig::maxParameterLength);
}

// When this returns false the message has been shown and the focus moved, so callers just stop.
bool checkRow(int row, QLineEdit* edit) {
    return rows[row].time ? validateTime(edit) : validatePositiveNumber(edit);
}

}  // namespace

TFormAnalysisConfig::TFormAnalysisConfig(THolterDatabase& database, QWidget* parent)
    : ModalForm(parent), database(database) {
    setWindowTitle(QStringLiteral("Parámetros de análisis de ECG"));
    auto* layout = new QVBoxLayout(this);
    auto* heading =
        new QLabel(QStringLiteral("Parámetros por defecto (para estudios nuevos)"), this);
    layout->addWidget(heading);
    // The upper panels are needed just while building; the lower ones are kept in studyPanels for
    // enableCurrParams().
    std::array<QWidget*, 3> upperPanels{};
    layout->addWidget(buildHalf(defaultEdits, upperPanels));
    lbCurrParams = new QLabel(QStringLiteral("Parámetros del estudio activo"), this);
    layout->addWidget(lbCurrParams);
    layout->addWidget(buildHalf(studyEdits, studyPanels));
    lbCurrLeadHint = new QLabel(
        QStringLiteral("NOTA: Debe reabrir el estudio para que tenga efecto esta modicación"),
        this);
    lbCurrLeadHint->setWordWrap(true);
    layout->addWidget(lbCurrLeadHint);
    auto buttons = dialogParts::addOkCancel(*this, *layout);
    btOK = buttons.ok;
    btCancel = buttons.cancel;
    // Cancelar needs no connection here, since addOkCancel() has already made it.
    connect(btOK, &QPushButton::clicked, this,
            platform::guarded(this, &TFormAnalysisConfig::btOKClick));
    platform::translateWidgetTree(this);
}

QWidget* TFormAnalysisConfig::buildHalf(std::array<QLineEdit*, parameterCount>& edits,
                                        std::array<QWidget*, 3>& panels) {
    auto* half = new QWidget(this);
    auto* row = new QHBoxLayout(half);
    row->setContentsMargins(0, 0, 0, 0);
    std::array<QGridLayout*, 3> grids{};
    for (int panel = 0; panel < 3; ++panel) {
        auto* frame = new QFrame(half);
        frame->setFrameShape(QFrame::StyledPanel);
        panels[panel] = frame;
        grids[panel] = new QGridLayout(frame);
        auto* title = new QLabel(QString::fromUtf8(panelTitles[panel]), frame);
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        grids[panel]->addWidget(title, 0, 0, 1, 3);
        grids[panel]->setRowStretch(6, 1);
        row->addWidget(frame, panel == 2 ? 0 : 1);
    }
    for (int index = 0; index < parameterCount; ++index) {
        const ParameterRow& spec = rows[index];
        QGridLayout* grid = grids[spec.panel];
        QWidget* frame = grid->parentWidget();
        edits[index] = makeEdit(spec, frame);
        // HRV rows pair up: "de" start "a" end on one line.
        int line = spec.panel == 2 ? 1 + (index - 5) / 2 : grid->rowCount();
        int column = spec.panel == 2 ? ((index - 5) % 2) * 2 : 0;
        grid->addWidget(new QLabel(QString::fromUtf8(spec.label), frame), line, column);
        grid->addWidget(edits[index], line, column + 1);
        // Column 2 holds the unit in the first two panels but the second label of a pair in the
        // HRV panel, so HRV rows must keep an empty unit.
        if (*spec.unit) grid->addWidget(new QLabel(QString::fromUtf8(spec.unit), frame), line, 2);
    }
    return half;
}

const char* TFormAnalysisConfig::settingKey(int row) { return rows[row].key; }

// The pointers lead into this form's own members and must follow the order of `rows`; a mismatch
// would put a value under the wrong parameter without any error.
std::array<std::string*, TFormAnalysisConfig::parameterCount> TFormAnalysisConfig::studyTexts() {
    return {&currTachyBPM,     &currBradyBPM,        &currPause,
            &currSTDepression, &currSTElevation,     &currAwakeStartTime,
            &currAwakeEndTime, &currAsleepStartTime, &currAsleepEndTime};
}

void TFormAnalysisConfig::showEvent(QShowEvent* event) {
    ModalForm::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored; loading again then would overwrite what the user has typed.
    if (!event->spontaneous()) FormShow();
}

void TFormAnalysisConfig::enableCurrParams(bool enabled) {
    lbCurrParams->setEnabled(enabled);
    // Goes over the children of the panels, so the frames themselves stay enabled.
    for (QWidget* panel : studyPanels)
        for (QWidget* child : panel->findChildren<QWidget*>()) child->setEnabled(enabled);
}

// Outside study mode the lower half is emptied and disabled, whatever the study texts hold.
void TFormAnalysisConfig::FormShow() {
    for (int row = 0; row < parameterCount; ++row)
        showSetting(row, defaultEdits[row], database.readConfigValue(rows[row].key));
    enableCurrParams(studyMode);
    auto texts = studyTexts();
    for (int row = 0; row < parameterCount; ++row)
        showSetting(row, studyEdits[row], studyMode ? *texts[row] : std::string());
}

// The defaults are written before any study value is checked, so a refusal in the lower half
// leaves the form open with all nine defaults already stored.
void TFormAnalysisConfig::btOKClick() {
    for (int row = 0; row < parameterCount; ++row) {
        if (!checkRow(row, defaultEdits[row])) return;
        database.writeConfigValue(rows[row].key, fieldText(row, defaultEdits[row]));
    }
    // Outside study mode the lower time edits are blank and would be refused, so that half is
    // skipped.
    if (studyMode) {
        auto texts = studyTexts();
        for (int row = 0; row < parameterCount; ++row) {
            if (!checkRow(row, studyEdits[row])) return;
            *texts[row] = fieldText(row, studyEdits[row]);
        }
    }
    done(platform::dialogCode(platform::ModalResult::Ok));
}

void TFormAnalysisConfig::btCancelClick() {
    done(platform::dialogCode(platform::ModalResult::Cancel));
}

// A group holds at most two digits, so std::stoi cannot overflow. " 9:30" gives 9 and 30 and
// passes, "24:00" fails on the hour, and a minute with a blank place does not match.
bool isTimeOfDay(const std::string& text) {
    static const std::regex pattern(R"(^ ?([0-9]{1,2}):([0-9]{2})$)");
    std::smatch match;
    if (!std::regex_match(text, match, pattern)) return false;
    return std::stoi(match[1]) <= 23 && std::stoi(match[2]) <= 59;
}

// Zero and negative results fail, and so does NaN, for which the comparison is false. The number
// serves the check alone: btOKClick() stores the text as typed.
bool validatePositiveNumber(QLineEdit* control) {
    if (platform::leadingDouble(qtText::toStdString(control->text())) > 0) return true;
    dialogParts::refuseField(control, "Debe ingresar un valor numérico positivo.");
    return false;
}

// Checks the displayed text, the same form that gets stored: "1 :30" is refused, while text()
// would drop the blank and yield the valid "1:30".
bool validateTime(QLineEdit* edit) {
    if (isTimeOfDay(qtText::toStdString(edit->displayText()))) return true;
    dialogParts::refuseField(edit, "Debe ingresar una hora válida (hh:mm).");
    return false;
}
