/*
 * Takes one study through beat detection and classification in a modal dialog, all on the UI
 * thread. setStudy comes first, then exec, whose FormShow resets the controls. btStartClick
 * validates the fields, locks the controls and drives a TProcessingRun step by step; the run
 * reports back through the progress methods, which process pending events so that buttons still
 * work. Those handlers talk to the loop through flags: cancelRequested ends detection, running
 * blocks closing, inBackground slows the run down. On the way out, done has FormClose detach the
 * strip and save the study.
 */
#include "app/dialogs/TFormProcess.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSystemTrayIcon>
#include <QThread>
#include <QVBoxLayout>
#include <cmath>

#include "app/dialogs/RecordingStart.h"
#include "app/dialogs/WriteFailureText.h"
#include "components/TLinearEcgDisplay.h"
#include "engine/detection/TProcessingRun.h"
#include "model/THolterDatabase.h"
#include "model/THolterStudy.h"
#include "model/TPacemakerFinder.h"
#include "model/TSignal.h"
#include "platform/Errors.h"
#include "platform/door/HeldFolders.h"
#include "platform/door/WriteOperation.h"
#include "platform/numbers/NumberText.h"
#include "platform/qt/guard/SlotGuard.h"
#include "platform/qt/loss/FolderLossTeller.h"
#include "platform/qt/wait/WaitCursor.h"
#include "platform/qt/windows/IUserPrompt.h"
#include "platform/qt/windows/ModalResult.h"
#include "platform/qt/windows/WidgetTranslation.h"
#include "platform/qtcore/QtText.h"
#include "platform/text/PrintfTemplate.h"
#include "platform/text/Translation.h"
#include "storage/RewriteGathering.h"
#include "views/EcgColorGroup.h"

namespace {

constexpr int kTipLength = 127;
constexpr int kDetectionPause_ms = 50;
constexpr int kClassificationPause_ms = 100;
// Shortest delay between redraws of the strip during detection; stripTimer is single-shot and
// detectionProgress starts it again when it is idle.
constexpr int kProcessStripRedraw_ms = 100;

const char* const kPercentMessage = "Debe ingresar un porcentaje válido";
const char* const kIntervalMessage = "Debe ingresar un intervalo válido en milisegundos";
const char* const kWholeMessage = "Debe ingresar un valor entero positivo.";
const char* const kNumberMessage = "Debe ingresar un valor numérico positivo.";

// The classifier defaults, set again at every show.
const std::pair<const char*, const char*> kDefaults[] = {
    {"edNormalRRRatio", "95"},    {"edPrematureRRRatio", "80"},  {"edNormalQRSInterval", "100"},
    {"edWideQRSInterval", "120"}, {"edNormalMorphFactor", "95"}, {"edAbnormalMorphFactor", "80"}};

}  // namespace

TFormProcess::TFormProcess(THolterDatabase& database, QWidget* parent)
    : QDialog(parent), database(database) {
    // The controls must exist before the rest of the constructor: the timer's lambda uses
    // ecgDisplay, and the translation below walks the widgets and their Spanish captions. Texts
    // set later go through qtText::tr one by one.
    buildControls();
    stripTimer.setSingleShot(true);
    stripTimer.setInterval(kProcessStripRedraw_ms);
    connect(&stripTimer, &QTimer::timeout, this, [this] { ecgDisplay->updateGraphic(); });
    platform::translateWidgetTree(this);
    tip = QApplication::applicationDisplayName().left(kTipLength);
}

TFormProcess::~TFormProcess() = default;

// ---- construction ----

void TFormProcess::buildControls() {
    setWindowTitle("Procesamiento de ECG");
    lbStatus = new QLabel("Presione <Iniciar> para comenzar", this);
    gaugeProgress = new QProgressBar(this);
    gaugeProgress->setRange(0, 100);
    gaugeProgress->setFormat("%p%");
    ecgDisplay = new TLinearEcgDisplay(this);
    ecgDisplay->setMinimumSize(640, 260);
    checkAnotaciones = new QCheckBox("Anotaciones", this);
    checkAnotaciones->setToolTip("Mostrar QRS anotados");
    btStart = new QPushButton("Iniciar", this);
    btCancel = new QPushButton("Cancelar", this);
    btBackground = new QPushButton("Segundo plano", this);
    btBackground->setToolTip("Procesar en segundo plano (libera CPU para otras aplicaciones)");
    connect(checkAnotaciones, &QCheckBox::clicked, this,
            platform::guarded(this, &TFormProcess::checkAnotacionesClick));
    connect(btStart, &QPushButton::clicked, this,
            platform::guarded(this, &TFormProcess::btStartClick));
    connect(btCancel, &QPushButton::clicked, this,
            platform::guarded(this, &TFormProcess::btCancelClick));
    connect(btBackground, &QPushButton::clicked, this,
            platform::guarded(this, &TFormProcess::btBackgroundClick));

    // Fields given a study key belong to the study: fillEventLimits loads them and FormClose
    // writes them back. Those without a key get the values of kDefaults at every show. The object
    // names are looked up again by field(), so a rename here must be repeated in kDefaults and
    // runProcessing.
    auto* rr = buildParameterPanel("Clasificación de intervalo RR respecto del promedio:");
    addField(rr, "edNormalRRRatio", "Normal si es mayor a", "%", ProcessFieldRule::WholePositive,
             kPercentMessage);
    addField(rr, "edPrematureRRRatio", "Prematuro si es menor a", "%",
             ProcessFieldRule::WholePositive, kPercentMessage);
    auto* qrs = buildParameterPanel("Clasificación de intervalo QRS:");
    addField(qrs, "edNormalQRSInterval", "Normal si es menor a", "mseg.",
             ProcessFieldRule::WholePositive, kIntervalMessage);
    addField(qrs, "edWideQRSInterval", "Ancho si es mayor a", "mseg.",
             ProcessFieldRule::WholePositive, kIntervalMessage);
    auto* morph =
        buildParameterPanel("Clasificación de morfología respecto de patrón predominante:");
    addField(morph, "edNormalMorphFactor", "Normal si la correlación es mayor a", "%",
             ProcessFieldRule::WholePositive, kPercentMessage);
    addField(morph, "edAbnormalMorphFactor", "Anormal si la correlación es menor a", "%",
             ProcessFieldRule::WholePositive, kPercentMessage);
    auto* types = buildParameterPanel("No clasificar latidos de tipo:");
    checkDisableV = new QCheckBox("Ventricular", types);
    checkDisableS = new QCheckBox("Supra ventricular", types);
    // The cast holds because buildParameterPanel installs a QGridLayout in every panel it makes.
    static_cast<QGridLayout*>(types->layout())->addWidget(checkDisableV, 0, 0);
    static_cast<QGridLayout*>(types->layout())->addWidget(checkDisableS, 0, 1);
    auto* arrhythmia = buildParameterPanel("Arritmias:");
    addField(arrhythmia, "editCurrTachyBPM", "Taquicardias: más de ", "bpm",
             ProcessFieldRule::WholePositive, kWholeMessage, "arrhythmia/tachycardiaBPMLimit");
    addField(arrhythmia, "editCurrBradyBPM", "Bradicardias: menos de ", "bpm",
             ProcessFieldRule::WholePositive, kWholeMessage, "arrhythmia/bradycardiaBPMLimit");
    addField(arrhythmia, "editCurrPause", "Pausas: RR mayor a ", "seg.",
             ProcessFieldRule::NumberPositive, kNumberMessage, "arrhythmia/pauseInterval");
    auto* st = buildParameterPanel("Eventos ST:");
    addField(st, "editCurrSTDepression", "Depresión: mínimo ", "mm.",
             ProcessFieldRule::NumberPositive, kNumberMessage, "ST/depressionLimit");
    addField(st, "editCurrSTElevation", "Elevación: mínimo ", "mm.",
             ProcessFieldRule::NumberPositive, kNumberMessage, "ST/elevationLimit");

    // The range panel is not in parameterPanels, which is why btStartClick and FormShow switch it
    // through enableRangeControls and the other panels through enableParameterControls.
    auto* panels = new QGridLayout;
    panels->addWidget(buildRangePanel(), 0, 0);
    panels->addWidget(rr, 0, 1);
    panels->addWidget(qrs, 0, 2);
    panels->addWidget(morph, 1, 0);
    panels->addWidget(types, 1, 1);
    panels->addWidget(arrhythmia, 1, 2);
    panels->addWidget(st, 2, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(checkAnotaciones);
    buttons->addStretch();
    buttons->addWidget(btBackground);
    buttons->addWidget(btStart);
    buttons->addWidget(btCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ecgDisplay, 1);
    layout->addLayout(panels);
    layout->addWidget(lbStatus);
    layout->addWidget(gaugeProgress);
    layout->addLayout(buttons);
}

QGroupBox* TFormProcess::buildRangePanel() {
    auto* panel = new QGroupBox("Procesar", this);
    rbSelect24 = new QRadioButton("24 hs.", panel);
    rbSelect48 = new QRadioButton("48 hs.", panel);
    rbSelection = new QRadioButton("Selección", panel);
    lbSelect = new QLabel("Seleccionar", panel);
    btSelectStart = new QPushButton("Inicio", panel);
    btSelectEnd = new QPushButton("Final", panel);
    lbSeek = new QLabel("Ir a", panel);
    btSeekStart = new QPushButton("Inicio", panel);
    btSeekEnd = new QPushButton("Final", panel);
    // Both duration buttons share one handler, since it only drops the selection; which of the two
    // is checked is read later by rangeMode. The clicked signal comes from the user and not from
    // setChecked, so code that checks a button must call the handler itself.
    connect(rbSelect24, &QRadioButton::clicked, this, &TFormProcess::rbSelect24Click);
    connect(rbSelect48, &QRadioButton::clicked, this, &TFormProcess::rbSelect24Click);
    connect(rbSelection, &QRadioButton::clicked, this,
            platform::guarded(this, &TFormProcess::rbSelectionClick));
    connect(btSelectStart, &QPushButton::clicked, this,
            platform::guarded(this, &TFormProcess::btSelectStartClick));
    connect(btSelectEnd, &QPushButton::clicked, this,
            platform::guarded(this, &TFormProcess::btSelectEndClick));
    connect(btSeekStart, &QPushButton::clicked, this,
            platform::guarded(this, &TFormProcess::btSeekStartClick));
    connect(btSeekEnd, &QPushButton::clicked, this,
            platform::guarded(this, &TFormProcess::btSeekEndClick));
    auto* grid = new QGridLayout(panel);
    grid->addWidget(rbSelect24, 0, 0);
    grid->addWidget(rbSelect48, 0, 1);
    grid->addWidget(rbSelection, 0, 2);
    grid->addWidget(lbSelect, 1, 0);
    grid->addWidget(btSelectStart, 1, 1);
    grid->addWidget(btSelectEnd, 1, 2);
    grid->addWidget(lbSeek, 2, 0);
    grid->addWidget(btSeekStart, 2, 1);
    grid->addWidget(btSeekEnd, 2, 2);
    return panel;
}

QGroupBox* TFormProcess::buildParameterPanel(const char* title) {
    auto* panel = new QGroupBox(title, this);
    new QGridLayout(panel);
    parameterPanels.push_back(panel);
    return panel;
}

QLineEdit* TFormProcess::addField(QGroupBox* panel, const char* name, const char* caption,
                                  const char* unit, ProcessFieldRule rule, const char* message,
                                  const char* studyKey) {
    auto* grid = static_cast<QGridLayout*>(panel->layout());
    // An empty QGridLayout already counts one row, so the first field of a panel goes to row 1,
    // the second to row 2, and row 0 stays empty.
    const int row = grid->rowCount();
    auto* edit = new QLineEdit(panel);
    edit->setObjectName(name);
    edit->setMaxLength(127);
    edit->setFixedWidth(60);
    grid->addWidget(new QLabel(caption, panel), row, 0);
    grid->addWidget(edit, row, 1);
    grid->addWidget(new QLabel(unit, panel), row, 2);
    fields.push_back({edit, rule, message, studyKey});
    return edit;
}

// Gives nullptr for an unknown name. resetParameters and runProcessing use the result without a
// test, so their names must match those passed to addField.
QLineEdit* TFormProcess::field(const char* name) const {
    for (const Field& f : fields)
        if (f.edit->objectName() == QLatin1String(name)) return f.edit;
    return nullptr;
}

// ---- binding and show ----

void TFormProcess::setStudy(THolterStudy* newStudy) {
    study = newStudy;
    // The finder is built on the signal of one study, so the old one goes even when the new study
    // is null or has no signal. FormClose drops it as well: call setStudy before each show if a
    // paced recording is to have its finder.
    pacemakerFinder.reset();
    if (study != nullptr && study->signal != nullptr)
        pacemakerFinder =
            std::make_unique<TPacemakerFinder>(study->signal, TSignal::kEightBitMarker);
}

int TFormProcess::exec() {
    // Runs before the window appears, so a missing study throws to the caller of exec without a
    // dialog having been shown.
    FormShow();
    return QDialog::exec();
}

void TFormProcess::FormShow() {
    // In background mode a run may be under way; going on would enable Start again and clear the
    // range in the middle of it.
    if (inBackground) return;
    if (study == nullptr) throw EFormError("TFormProcess : no se determinó el estudio a procesar");
    resetStrip();
    checkAnotaciones->setChecked(false);
    gaugeProgress->setValue(0);
    btStart->setEnabled(true);
    btCancel->setEnabled(false);
    setStatus(qtText::tr("Presione <Iniciar> para comenzar"));
    range = {};
    ecgDisplay->setHighlight(0.0, 0.0);
    // This switches the selection buttons on as well; rbSelect24Click below switches them off
    // again, so it has to come later.
    enableRangeControls(true);
    enableParameterControls(true);
    // The default follows the length of the recording. Checking the button emits no clicked
    // signal, hence the direct call of the handler, which serves the 48-hour case too.
    const bool hours24 =
        processing::defaultRangeMode(study->recordingHours()) == processing::RangeMode::Hours24;
    (hours24 ? rbSelect24 : rbSelect48)->setChecked(true);
    rbSelect24Click();
    ecgDisplay->setSignalStart(recordingStartDateTime(study->recordingDateTime));
    loadCurrentColorGroup(database, *ecgDisplay);
    resetParameters();
    fillEventLimits();
}

void TFormProcess::resetStrip() {
    // The strip lets go of the earlier signal and beats before it gets the study's signal.
    // Annotations start hidden, in step with the check box that FormShow clears.
    ecgDisplay->setSignal(nullptr);
    ecgDisplay->setBeatList(nullptr);
    ecgDisplay->setShowAnnotations(false);
    ecgDisplay->setSignal(study->signal);
    // The finder reaches the strip only when the signal is marked as having a pacemaker; otherwise
    // the strip gets null, even though setStudy built a finder.
    const bool paced = study->signal != nullptr && study->signal->getPacemaker();
    ecgDisplay->setPacemakerFinder(paced ? pacemakerFinder.get() : nullptr);
}

// Edits to the classifier fields and the two type boxes last for one show; the event limits, by
// contrast, stay with the study.
void TFormProcess::resetParameters() {
    checkDisableV->setChecked(false);
    checkDisableS->setChecked(false);
    for (const auto& [name, value] : kDefaults) field(name)->setText(value);
}

// The study's own value, else the setting (which gives its built-in default).
void TFormProcess::fillEventLimits() {
    for (const Field& f : fields) {
        if (f.studyKey == nullptr) continue;
        const auto own = study->analysisParameters.find(f.studyKey);
        // A stored but empty value counts as absent. For "ST/depressionLimit" the study's map is
        // searched under that key, and the fallback setting is read as
        // "analysis/ST/depressionLimit".
        const bool hasOwn = own != study->analysisParameters.end() && !own->second.empty();
        const std::string value =
            hasOwn ? own->second : database.readConfigValue(std::string("analysis/") + f.studyKey);
        f.edit->setText(qtText::toQString(value));
    }
}

// ---- range choice ----

void TFormProcess::enableRangeControls(bool on) {
    rbSelect24->setEnabled(on);
    rbSelection->setEnabled(on);
    // The 48-hour choice also depends on the length of the recording, so enabling the range
    // controls can leave this button disabled.
    rbSelect48->setEnabled(on && processing::allows48Hours(study->recordingHours()));
    enableSelectionControls(on);
}

void TFormProcess::enableSelectionControls(bool on) {
    for (QWidget* w : std::initializer_list<QWidget*>{lbSelect, lbSeek, btSelectStart, btSelectEnd,
                                                      btSeekStart, btSeekEnd})
        w->setEnabled(on);
}

void TFormProcess::enableParameterControls(bool on) {
    // The children are switched rather than the group boxes, so the frames themselves stay
    // enabled.
    for (QGroupBox* panel : parameterPanels)
        for (QWidget* w : panel->findChildren<QWidget*>()) w->setEnabled(on);
}

void TFormProcess::rbSelect24Click() {
    // A zero range means that nothing is selected; the run still receives it, together with the
    // mode from rangeMode.
    range = {};
    ecgDisplay->setHighlight(0.0, 0.0);
    enableSelectionControls(false);
    btStart->setFocus();
}

void TFormProcess::rbSelectionClick() {
    range = processing::defaultSelection(study->signal->getDuration());
    highlightRange();
    enableSelectionControls(true);
    btStart->setFocus();
}

void TFormProcess::highlightRange() { ecgDisplay->setHighlight(range.start, range.end); }

void TFormProcess::btSelectStartClick() {
    // The start is set 1.0 inside the left edge of the visible strip, so its mark can be seen.
    // With the view at 100 it becomes 101; if the end was 90, or still 0, the end moves to the
    // full duration to keep the range in order.
    range.start = ecgDisplay->getStartTime() + 1.0;
    if (range.end <= range.start) range.end = study->signal->getDuration();
    highlightRange();
}

void TFormProcess::btSelectEndClick() {
    // Mirror of the start: a view from 100 with a span of 10 ends at 110 and gives 109. A start at
    // 109 or later goes back to 0.
    range.end = ecgDisplay->getStartTime() + ecgDisplay->getVisibleTime() - 1.0;
    if (range.start >= range.end) range.start = 0.0;
    highlightRange();
}

void TFormProcess::btSeekStartClick() {
    // Undoes the offset of btSelectStartClick: a start of 101 scrolls back to 100. A start of 1.0
    // or less scrolls to the beginning, so the position is not negative.
    ecgDisplay->setStartTime(range.start > 1.0 ? range.start - 1.0 : 0.0);
}

void TFormProcess::btSeekEndClick() {
    const double duration = study->signal->getDuration();
    const double span = ecgDisplay->getVisibleTime();
    // An end of 109 with a span of 10 scrolls to 100, the view from which btSelectEndClick took
    // it. With no end set, or one within 1.0 of the recording's end, the last screenful is shown
    // instead.
    const bool inside = range.end > 0.0 && range.end < duration - 1.0;
    ecgDisplay->setStartTime(inside ? range.end - span + 1.0 : duration - span);
}

void TFormProcess::checkAnotacionesClick() {
    const bool on = checkAnotaciones->isChecked();
    ecgDisplay->setBeatList(on ? study->beats : nullptr);
    ecgDisplay->setShowAnnotations(on);
    ecgDisplay->updateGraphic();
}

processing::RangeMode TFormProcess::rangeMode() const {
    // With neither Selección nor 48 hs. checked the answer is 24 hours, so that is also the
    // fallback.
    if (rbSelection->isChecked()) return processing::RangeMode::Selection;
    return rbSelect48->isChecked() ? processing::RangeMode::Hours48
                                   : processing::RangeMode::Hours24;
}

// ---- validation ----

bool TFormProcess::validateParameters() {
    // Checks the fields in the order in which addField registered them and stops at the first bad
    // one. The focus moves before the warning, so the user is back in that field once the message
    // is closed.
    for (const Field& f : fields) {
        if (acceptsField(f.rule, qtText::toStdString(f.edit->text()))) continue;
        f.edit->setFocus();
        platform::userPrompt().warning(f.message);
        return false;
    }
    return true;
}

// ---- the run ----

void TFormProcess::btStartClick() {
    // The step with its cleanup: one answer while the folder cannot be reached.
    const platform::heldFolders::WriteOperation operation;
    // Nothing has been changed yet at this point, so a refused field leaves the dialog ready for
    // another try.
    if (!validateParameters()) return;
    // The flag may still be set from an earlier press of Cancel and would end the new run before
    // its first step.
    cancelRequested = false;
    btStart->setEnabled(false);
    btCancel->setEnabled(true);
    enableRangeControls(false);
    enableParameterControls(false);
    setStatus(qtText::tr("Procesando...  (presione <Cancelar> para detener)"));
    ecgDisplay->setSignal(study->signal);
    // Must be set before runProcessing, because events are handled inside it: closeEvent, reject
    // and stopForLoss look at this flag to keep the dialog alive while the run still uses it as
    // observer.
    running = true;
    // A run whose database folder was lost meanwhile kept nothing there.
    const bool ok = runProcessing() && platform::heldFolders::allHeld();
    running = false;
    setStatus(ok ? qtText::tr("Procesamiento finalizado.") : qtText::tr("Procesamiento detenido."));
    lbStatus->repaint();
    // Brings the windows back before the dialog closes; otherwise the main window would stay
    // hidden or minimised. The result is then 1 for a complete run and 2 for one that was
    // cancelled, failed or lost its folder.
    if (inBackground) leaveBackground();
    done(ok ? 1 : 2);
}

// Only leaves a request. The loop in stepAndClassify sees it after the current step, and
// btStartClick then closes the dialog.
void TFormProcess::btCancelClick() { cancelRequested = true; }

bool TFormProcess::runProcessing() {
    TProcessingParameters parameters;
    parameters.disableV = checkDisableV->isChecked();
    parameters.disableS = checkDisableS->isChecked();
    // The two arrays are paired by index, so their order must stay the same: entry 1 reads
    // edPrematureRRRatio into prematureRRRatio. Text that parseInt refuses would give 0, but
    // validateParameters has already checked these fields.
    const std::string names[] = {"edNormalRRRatio",     "edPrematureRRRatio",
                                 "edNormalQRSInterval", "edWideQRSInterval",
                                 "edNormalMorphFactor", "edAbnormalMorphFactor"};
    int* values[] = {&parameters.normalRRRatio,     &parameters.prematureRRRatio,
                     &parameters.normalQRSInterval, &parameters.wideQRSInterval,
                     &parameters.normalMorphFactor, &parameters.abnormalMorphFactor};
    for (std::size_t k = 0; k < std::size(names); ++k)
        *values[k] =
            platform::parseInt(qtText::toStdString(field(names[k].c_str())->text())).value_or(0);
    std::unique_ptr<TProcessingRun> run;
    try {
        run = std::make_unique<TProcessingRun>(*study, parameters, storage::gatherRewrites);
    } catch (const std::exception& error) {
        showFailure(&error);
        return false;
    }
    // The observers are added before start so that progress reaches the dialog from the beginning.
    // The run is local to this method and ends before the dialog does, so its pointers to the
    // dialog stay valid.
    run->addObserver(this);
    run->addClassificationObserver(this);
    return startRun(*run) && stepAndClassify(*run);
}

// A failure while the engine is built is shown like one while it runs; the
// run has released what it had built.
bool TFormProcess::startRun(TProcessingRun& run) {
    try {
        run.start(range, rangeMode());
        return true;
    } catch (const std::exception& error) {
        showFailure(&error);
    } catch (...) {
        showFailure(nullptr);
    }
    return false;
}

bool TFormProcess::stepAndClassify(TProcessingRun& run) {
    // Cancel works between steps: a progress report processes events, btCancelClick sets the flag,
    // and the next loop test ends detection.
    try {
        while (run.isDetecting() && !cancelRequested) run.step();
        platform::WaitCursor wait;
        gaugeProgress->setValue(0);
        // Called after a cancelled detection too. A Cancel pressed while it works does not
        // interrupt it from here, but still makes the result false.
        run.finish();
        setStatus(qtText::tr("Finalizando procesamiento - por favor espere..."));
        lbStatus->repaint();
        return !cancelRequested;
    } catch (const std::exception& error) {
        showFailure(&error);
    } catch (...) {
        showFailure(nullptr);
    }
    return false;
}

// A database folder lost meanwhile is told by the road, which stops there.
void TFormProcess::showFailure(const std::exception* error) {
    // A null error stands for something thrown that is not a std::exception; dynamic_cast accepts
    // null and yields null, so that case simply passes on to the checks below.
    if (const auto* refusal = dynamic_cast<const platform::EFolderNotHeld*>(error))
        platform::folderLossTeller::leaveToTheRoad(*refusal);
    if (!platform::heldFolders::allHeld()) return;
    if (error == nullptr) {
        platform::userPrompt().error(
            platform::translate("Error no especificado durante el procesamiento"));
    } else {
        writeFailure::show(*error, writeFailure::Road::Processing,
                           {platform::translate("Error durante el procesamiento: "), {}});
    }
}

void TFormProcess::detectionProgress(TProcessingRun*, int percent) {
    gaugeProgress->setValue(percent);
    // A timer already running is not restarted, since restarting would postpone the redraw for as
    // long as reports keep coming. With a report every 20 ms, the strip is redrawn about every 100
    // ms, when afterProgress lets the timer fire.
    if (checkAnotaciones->isChecked() && !stripTimer.isActive()) stripTimer.start();
    afterProgress(kDetectionPause_ms);
}

void TFormProcess::classificationProgress(TBeatClassificator*, const char* stage, double percent) {
    showClassificationProgress(stage, percent);
}

void TFormProcess::showClassificationProgress(const char* stage, double percent) {
    // A null stage becomes an empty status. Stages other than the three known ones are shown as
    // they come, untranslated.
    const std::string name = stage != nullptr ? stage : "";
    if (name == "merge") {
        setStatus(qtText::tr("Agrupando morfologías..."));
    } else if (name == "classes") {
        setStatus(qtText::tr("Creando clases..."));
    } else if (name == "labeling") {
        setStatus(qtText::tr("Etiquetando latidos..."));
    } else {
        setStatus(qtText::toQString(name));
    }
    // The fraction is cut off, so 99.9 shows as 99.
    gaugeProgress->setValue(static_cast<int>(percent));
    afterProgress(kClassificationPause_ms);
}

// Events are processed after every step (Cancel, background mode, the strip,
// the icon); in background mode the run then pauses and the tip follows.
void TFormProcess::afterProgress(int backgroundPause_ms) {
    // Handlers run nested inside the current step here, which is why Start and the parameters are
    // disabled during a run. The mode is tested afterwards, so a switch to or from background
    // takes effect in this same call.
    QCoreApplication::processEvents();
    if (!inBackground) return;
    // Sleeps on the UI thread itself, leaving the processor to other programs; clicks wait until
    // the next report.
    QThread::msleep(static_cast<unsigned long>(backgroundPause_ms));
    tip = trayTipText(lbStatus->text(), gaugeProgress->value());
    if (trayIcon != nullptr) trayIcon->setToolTip(tip);
}

QString TFormProcess::trayTipText(const QString& status, int percent) {
    // "Etiquetando latidos..." at 42 gives "Etiquetando latidos... (42%)". The cut to kTipLength
    // is made at the right, so a very long status loses its percentage first.
    const std::string text = fillPrintfTemplate(
        "%s (%i%%)", {qtText::toStdString(status), platform::formatInt(percent)});
    return qtText::toQString(text).left(kTipLength);
}

void TFormProcess::setStatus(const QString& text) { lbStatus->setText(text); }

// ---- background mode ----

void TFormProcess::btBackgroundClick() { enterBackground(); }

void TFormProcess::enterBackground() {
    inBackground = true;
    tip = trayTipText(lbStatus->text(), gaugeProgress->value());
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        // The icon exists before the windows are hidden, since it is the way back to them. While
        // trayIcon is set, changeEvent does not end the mode.
        trayIcon = new QSystemTrayIcon(windowIcon(), this);
        trayIcon->setToolTip(tip);
        connect(trayIcon, &QSystemTrayIcon::activated, this,
                [this](QSystemTrayIcon::ActivationReason reason) {
                    // A click with either button restores the windows; there is no menu.
                    if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::Context)
                        trayIconMessage();
                });
        trayIcon->show();
        hide();
        if (mainWindow != nullptr) mainWindow->hide();
    } else {
        // Without a notification area the windows go to the task bar.
        showMinimized();
        if (mainWindow != nullptr) mainWindow->showMinimized();
    }
}

void TFormProcess::trayIconMessage() {
    if (inBackground) leaveBackground();
}

// The flag is cleared last, so the show that brings the dialog back leaves
// it as it was.
void TFormProcess::leaveBackground() {
    // The main window comes first, so that the dialog can then be raised above it.
    if (mainWindow != nullptr) mainWindow->showNormal();
    showNormal();
    raise();
    activateWindow();
    if (trayIcon != nullptr) {
        trayIcon->hide();
        // This can run inside the icon's own activated signal, where deleting it at once would
        // destroy the sender during the call. Clearing the pointer keeps afterProgress from using
        // it.
        trayIcon->deleteLater();
        trayIcon = nullptr;
    }
    inBackground = false;
}

// Restoring the minimised dialog leaves the background mode too.
void TFormProcess::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // Applies only to the mode without an icon. The minimising done by enterBackground also
    // arrives here, and the isMinimized test keeps it from ending the mode at once.
    if (event->type() == QEvent::WindowStateChange && inBackground && trayIcon == nullptr &&
        !isMinimized())
        leaveBackground();
}

// ---- close ----

// Closing from the window frame during a run does not stop it: the dialog
// closes with the run's result when it ends.
void TFormProcess::closeEvent(QCloseEvent* event) {
    if (running) {
        event->ignore();
        return;
    }
    // QDialog::closeEvent calls reject for a visible dialog, so closing from the frame ends as a
    // cancel and passes through done.
    QDialog::closeEvent(event);
}

void TFormProcess::reject() {
    // Escape arrives here as well and has no effect during a run.
    if (!running) done(platform::dialogCode(platform::ModalResult::Cancel));
}

void TFormProcess::stopForLoss() {
    // During a run it only asks for a stop, and btStartClick closes the dialog once the loop has
    // ended. Without a run, a visible dialog is closed as cancelled and a hidden one is left
    // alone.
    if (running) {
        btCancelClick();
    } else if (isVisible()) {
        reject();
    }
}

// A folder held no more refuses the save for good: the dialog closes all
// the same, and the road tells the loss once it has.
void TFormProcess::done(int result) {
    // The study is saved before QDialog::done, so the caller gets the result after the save
    // attempt. An exception of another type leaves this method, and the dialog is then not closed.
    try {
        FormClose();
    } catch (const platform::EFolderNotHeld&) {
    }
    QDialog::done(result);
}

void TFormProcess::FormClose() {
    if (study == nullptr) return;
    ecgDisplay->setSignal(nullptr);
    ecgDisplay->setBeatList(nullptr);
    // The strip holds a plain pointer to the finder, so it must let go before the reset below
    // destroys it.
    ecgDisplay->setPacemakerFinder(nullptr);
    pacemakerFinder.reset();
    // Runs whatever the result, so the limits are kept after a cancel too, exactly as typed. A
    // field left empty is stored empty, and fillEventLimits then falls back to the setting at the
    // next show.
    for (const Field& f : fields)
        if (f.studyKey != nullptr)
            study->analysisParameters[f.studyKey] = qtText::toStdString(f.edit->text());
    database.saveStudy(study);
}
