/*
 * Lets the user adjust a recording before analysis, with a live preview, and writes the changed
 * signal to an output signal on request. The caller binds the study, then the output signal, and
 * calls exec(). Option changes build a new filter chain over the study's signal and attach its
 * output to the display, while gain changes just set the channel ranges. Saving runs inside the
 * click handler and keeps processing events, so the flags `saving`, `stopRequested` and `saved`
 * decide what the buttons and the window's close do at any moment. Every exit through done()
 * detaches the display before the chain and the pacemaker finder are freed.
 */
#include "app/dialogs/TFormPreProcess.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

#include "app/dialogs/RecordingStart.h"
#include "app/dialogs/WriteFailureText.h"
#include "components/TLinearEcgDisplay.h"
#include "model/THolterStudy.h"
#include "model/TPacemakerFinder.h"
#include "model/TSignal.h"
#include "platform/Errors.h"
#include "platform/door/HeldFolders.h"
#include "platform/door/WriteOperation.h"
#include "platform/numbers/NumberText.h"
#include "platform/qt/guard/SlotGuard.h"
#include "platform/qt/loss/FolderLossTeller.h"
#include "platform/qt/windows/IUserPrompt.h"
#include "platform/qt/windows/ModalResult.h"
#include "platform/qt/windows/WidgetTranslation.h"
#include "platform/qt/windows/WindowOptions.h"
#include "platform/qtcore/QtText.h"
#include "platform/text/Translation.h"
#include "views/EcgColorGroup.h"

namespace {

constexpr const char* kPreProcessSection = "FormPreProcess";
constexpr const char* kNotchValue = "NotchFilter";
// The colour of a gain edit that does not give a positive number (0x00BBGGRR 13871359).
const QColor kRefusedColour(0xFF, 0xA8, 0xD3);

// A recording without a "version" property gives an empty text instead of an error.
std::string recorderVersion(const THolterStudy& study) {
    const auto found = study.deviceProperties.find("version");
    return found != study.deviceProperties.end() ? found->second : std::string();
}

// Channels count from 0 in the code and from 1 on screen: channel 0 is "Canal 1".
std::string channelCaption(int channel) { return "Canal " + platform::formatInt(channel + 1); }

}  // namespace

TFormPreProcess::TFormPreProcess(THolterDatabase& database, QWidget* parent)
    : QDialog(parent), database(database) {
    buildControls();
    platform::translateWidgetTree(this);
    const std::string notch =
        platform::WindowOptions().readString(kPreProcessSection, kNotchValue, "50hz");
    // setChecked() does not emit clicked, so restoring the choice does not call
    // rebuildFilterPipeline().
    rbNotch50hz->setChecked(notch == "50hz");
    rbNotch60hz->setChecked(notch == "60hz");
}

TFormPreProcess::~TFormPreProcess() {
    // The display is a child widget and is deleted by the QObject base, after the members of this
    // class. It must drop the chain's output here, or it would outlive the signal it points to.
    ecgDisplay->setSignal(nullptr);
    const char* notch =
        rbNotch50hz->isChecked() ? "50hz" : (rbNotch60hz->isChecked() ? "60hz" : "");
    // An exception that left a destructor would end the program.
    try {
        platform::WindowOptions().writeString(kPreProcessSection, kNotchValue, notch);
    } catch (const std::exception&) {
        // The option is a convenience; a read-only settings folder loses it.
    }
}

// ---- construction ----

void TFormPreProcess::buildControls() {
    setWindowTitle("Pre-procesamiento de ECG");
    lbStatus = new QLabel(
        "Presione <Guardar> si desea guardar el ECG modificado, o <Continuar> para seguir "
        "adelante.",
        this);
    lbStatus->setWordWrap(true);
    gaugeProgress = new QProgressBar(this);
    gaugeProgress->setRange(0, 100);
    gaugeProgress->setFormat("%p%");
    ecgDisplay = new TLinearEcgDisplay(this);
    ecgDisplay->setMinimumSize(640, 300);
    btStart = new QPushButton("Guardar", this);
    btContinue = new QPushButton("Continuar", this);
    btCancel = new QPushButton("Cancelar", this);
    connect(btStart, &QPushButton::clicked, this,
            platform::guarded(this, &TFormPreProcess::btStartClick));
    connect(btContinue, &QPushButton::clicked, this,
            platform::guarded(this, &TFormPreProcess::btContinueClick));
    connect(btCancel, &QPushButton::clicked, this,
            platform::guarded(this, &TFormPreProcess::btCancelClick));
    auto* options = new QHBoxLayout;
    options->addWidget(buildChannelPanel());
    options->addWidget(buildFilterPanel());
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btStart);
    buttons->addWidget(btContinue);
    buttons->addWidget(btCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ecgDisplay, 1);
    layout->addLayout(options);
    layout->addWidget(lbStatus);
    layout->addWidget(gaugeProgress);
    layout->addLayout(buttons);
}

QWidget* TFormPreProcess::buildChannelPanel() {
    auto* panel = new QGroupBox(this);
    auto* grid = new QGridLayout(panel);
    grid->addWidget(new QLabel("Invertir", panel), 0, 0);
    grid->addWidget(new QLabel("Anular", panel), 0, 1);
    grid->addWidget(new QLabel("Ganancia", panel), 0, 2, 1, 4);
    for (int c = 0; c < kChannels; ++c) {
        const auto k = static_cast<std::size_t>(c);
        const QString caption = qtText::toQString(channelCaption(c));
        checkInvert[k] = new QCheckBox(caption, panel);
        checkClear[k] = new QCheckBox(caption, panel);
        edCurrGain[k] = new QLineEdit(panel);
        edCurrGain[k]->setFixedWidth(60);
        edCurrGain[k]->setAutoFillBackground(true);
        // The boxes react to clicked, not toggled, so code that calls setChecked() starts no
        // rebuild by itself. resetOptions() relies on this to clear many boxes and build the chain
        // once at its end.
        connect(checkInvert[k], &QCheckBox::clicked, this,
                platform::guarded(this, &TFormPreProcess::rebuildFilterPipeline));
        connect(checkClear[k], &QCheckBox::clicked, this,
                platform::guarded(this, &TFormPreProcess::rebuildFilterPipeline));
        // Unlike clicked, textChanged also fires when code sets the text, which is how
        // btGainResetClick() gets its values applied. It does not fire when the new text equals
        // the old one.
        connect(edCurrGain[k], &QLineEdit::textChanged, this,
                [this, c] { edCurrGainChannelChange(c); });
        grid->addWidget(checkInvert[k], c + 1, 0);
        grid->addWidget(checkClear[k], c + 1, 1);
        grid->addWidget(new QLabel(caption, panel), c + 1, 2);
        grid->addWidget(new QLabel("+/-", panel), c + 1, 3);
        grid->addWidget(edCurrGain[k], c + 1, 4);
        grid->addWidget(new QLabel("mV", panel), c + 1, 5);
    }
    btGainReset = new QPushButton(panel);
    btGainReset->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    btGainReset->setToolTip("Revertir cambios");
    connect(btGainReset, &QPushButton::clicked, this,
            platform::guarded(this, &TFormPreProcess::btGainResetClick));
    grid->addWidget(btGainReset, kChannels, 6);
    return panel;
}

QWidget* TFormPreProcess::buildFilterPanel() {
    auto* panel = new QGroupBox(this);
    checkDenoise = new QCheckBox("Filtrar señal", panel);
    rbNotch50hz = new QRadioButton("50hz", panel);
    rbNotch60hz = new QRadioButton("60hz", panel);
    cbPacemaker = new QCheckBox(panel);
    lbPacemaker = new QLabel("Análisis de marcapasos", panel);
    // A QLabel has no clicked signal, so eventFilter() watches it and makes the label act as the
    // caption of the box beside it.
    lbPacemaker->installEventFilter(this);
    connect(checkDenoise, &QCheckBox::clicked, this,
            platform::guarded(this, &TFormPreProcess::checkDenoiseClick));
    connect(rbNotch50hz, &QRadioButton::clicked, this,
            platform::guarded(this, &TFormPreProcess::rebuildFilterPipeline));
    connect(rbNotch60hz, &QRadioButton::clicked, this,
            platform::guarded(this, &TFormPreProcess::rebuildFilterPipeline));
    connect(cbPacemaker, &QCheckBox::clicked, this,
            platform::guarded(this, &TFormPreProcess::cbPacemakerClick));
    auto* grid = new QGridLayout(panel);
    grid->addWidget(checkDenoise, 0, 0, 1, 2);
    grid->addWidget(rbNotch50hz, 1, 0);
    grid->addWidget(rbNotch60hz, 1, 1);
    grid->addWidget(cbPacemaker, 2, 0, Qt::AlignRight);
    grid->addWidget(lbPacemaker, 2, 1);
    return panel;
}

bool TFormPreProcess::eventFilter(QObject* watched, QEvent* event) {
    // The enabled test keeps a recording that is not capable of pacemaker analysis from being
    // switched on through the label. A handled release stops here; other events go on to QDialog.
    if (watched == lbPacemaker && event->type() == QEvent::MouseButtonRelease &&
        lbPacemaker->isEnabled()) {
        lbPacemakerClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// ---- binding and show ----

void TFormPreProcess::setStudy(THolterStudy* newStudy) {
    study = newStudy;
    // The old finder belongs to the previous study's signal, so it goes before anything else is
    // bound. done() frees it as well, so a further showing needs the study bound again to have a
    // finder.
    pacemakerFinder.reset();
    initialGain.fill(0.0);
    if (study == nullptr || study->signal == nullptr) return;
    // Remembers the ranges before the gain edits change them, for btGainResetClick(). The upper
    // limit is enough, because setChannelRange() sets symmetric ranges. Channels the study does
    // not have keep 0.
    for (int c = 0; c < std::min(kChannels, study->signal->getChannelCount()); ++c)
        initialGain[static_cast<std::size_t>(c)] = study->signal->getChannel(c)->getMax();
    pacemakerFinder =
        std::make_unique<TPacemakerFinder>(study->signal, TPreProcessPipeline::kSpikeMarker);
    loadCurrentColorGroup(database, *ecgDisplay);
}

void TFormPreProcess::setOutputSignal(TSignal* signal) {
    outputSignal = signal;
    // Passes the marker value of the current pacemaker choice to the new output signal. This has
    // an effect only when a study is bound, so setStudy() comes first.
    cbPacemakerClick();
}

int TFormPreProcess::exec() {
    FormShow();
    return QDialog::exec();
}

void TFormPreProcess::FormShow() {
    // Both checks come before any control is touched, so a missing binding reaches the caller as
    // an exception and exec() never shows the dialog.
    if (study == nullptr)
        throw EFormError("TFormPreProcess : no se determinó el estudio a procesar");
    if (outputSignal == nullptr)
        throw EFormError("TFormPreProcess : no se determinó la señal de salida");
    btStart->setEnabled(true);
    btContinue->setEnabled(true);
    // "Cancelar" has nothing to stop before a save starts. Until then the user leaves with
    // "Continuar" or by closing the window.
    btCancel->setEnabled(false);
    gaugeProgress->setValue(0);
    saved = false;
    setResult(platform::dialogCode(platform::ModalResult::None));
    enableOptions(true);
    // This also builds the first filter chain, so the preview has its signal when the dialog
    // appears.
    resetOptions();
    ecgDisplay->setPacemakerFinder(nullptr);
    lbStatus->setText(qtText::tr(
        "Presione <Guardar> si desea guardar el ECG modificado, o <Continuar> para seguir "
        "adelante."));
    ecgDisplay->setSignalStart(recordingStartDateTime(study->recordingDateTime));
}

// Every option off; the pacemaker box only for a capable recording; the
// gain edits back to the ranges the study came with (which applies them).
void TFormPreProcess::resetOptions() {
    for (int c = 0; c < kChannels; ++c) {
        invertBox(c)->setChecked(false);
        clearBox(c)->setChecked(false);
    }
    checkDenoise->setChecked(false);
    rbNotch50hz->setEnabled(false);
    rbNotch60hz->setEnabled(false);
    const bool capable = TPreProcessPipeline::isPacemakerCapable(recorderVersion(*study));
    // Unticking alone runs no handler, so cbPacemakerClick() is called to take the pacemaker flag
    // and marker off the signals again. If the box was off already, the call is skipped.
    if (cbPacemaker->isChecked()) {
        cbPacemaker->setChecked(false);
        cbPacemakerClick();
    }
    cbPacemaker->setEnabled(capable);
    lbPacemaker->setEnabled(capable);
    // Writing the edits applies the original ranges through textChanged. The rebuild that follows
    // then starts from a signal with those ranges and with every option off.
    btGainResetClick();
    rebuildFilterPipeline();
}

void TFormPreProcess::enableOptions(bool on) {
    const int channels = study != nullptr ? study->signal->getChannelCount() : 0;
    for (int c = 0; c < kChannels; ++c) {
        // Rows beyond the study's channels stay disabled whatever `on` says: with two channels,
        // the rows of channels 0 and 1 can be used.
        invertBox(c)->setEnabled(on && c < channels);
        clearBox(c)->setEnabled(on && c < channels);
        // The gain edits do not depend on `on`, so they stay usable during a save; they change
        // ranges and do not replace the chain.
        gainEdit(c)->setEnabled(c < channels);
    }
    checkDenoise->setEnabled(on);
    // The mains frequency matters only to the filter, so both buttons also need "Filtrar señal"
    // ticked.
    rbNotch50hz->setEnabled(on && checkDenoise->isChecked());
    rbNotch60hz->setEnabled(on && checkDenoise->isChecked());
}

// ---- the pipeline ----

TPreProcessOptions TFormPreProcess::currentOptions() const {
    TPreProcessOptions options;
    for (int c = 0; c < kChannels; ++c) {
        options.invert[static_cast<std::size_t>(c)] = invertBox(c)->isChecked();
        options.clear[static_cast<std::size_t>(c)] = clearBox(c)->isChecked();
    }
    options.denoise = checkDenoise->isChecked();
    // Only the 50 Hz button is read; with 60 Hz chosen, or neither button, this is false.
    options.notch50Hz = rbNotch50hz->isChecked();
    return options;
}

// The preview lets go of the old chain before it is released. Denoise at a
// rate without a table is refused: the message shows, "Filtrar señal" is
// unticked and the chain is built without it.
void TFormPreProcess::rebuildFilterPipeline() {
    if (study == nullptr) return;
    releaseFilterPipeline();
    try {
        filterPipeline = std::make_unique<TPreProcessPipeline>(*study->signal, currentOptions(),
                                                               recorderVersion(*study));
    } catch (const EFormError& error) {
        platform::userPrompt().error(error.what());
        checkDenoise->setChecked(false);
        // Disables the notch buttons and calls this method again, now with denoise off. That inner
        // call attaches its own chain to the display, so the outer one must return without
        // touching it.
        checkDenoiseClick();
        return;
    }
    ecgDisplay->setSignal(filterPipeline->getOutput());
}

void TFormPreProcess::releaseFilterPipeline() {
    ecgDisplay->setSignal(nullptr);
    filterPipeline.reset();
}

void TFormPreProcess::checkDenoiseClick() {
    rbNotch50hz->setEnabled(checkDenoise->isChecked());
    rbNotch60hz->setEnabled(checkDenoise->isChecked());
    rebuildFilterPipeline();
}

void TFormPreProcess::cbPacemakerClick() {
    if (study == nullptr) return;
    const bool on = cbPacemaker->isChecked();
    // The study's signal, the output signal and the display must agree on the pacemaker state. The
    // rebuild comes last, so that the new chain is constructed from a signal that already carries
    // the marker.
    study->signal->setPacemaker(on);
    const int marker = on ? TSignal::kEightBitMarker : TSignal::kNoMarker;
    study->signal->setMarkerValue(marker);
    if (outputSignal != nullptr) outputSignal->setMarkerValue(marker);
    ecgDisplay->setPacemakerFinder(on ? pacemakerFinder.get() : nullptr);
    ecgDisplay->updateGraphic();
    rebuildFilterPipeline();
}

void TFormPreProcess::lbPacemakerClick() {
    // setChecked() does not emit clicked, so the handler is called by hand.
    cbPacemaker->setChecked(!cbPacemaker->isChecked());
    cbPacemakerClick();
}

// ---- gains ----

void TFormPreProcess::edCurrGainChannelChange(int channel) {
    QLineEdit* edit = gainEdit(channel);
    // Runs at each keystroke: typing 12 applies a range of 1 and then of 12. A text that gives no
    // positive number colours the edit and leaves the last accepted range in force.
    const double gain = platform::leadingDouble(qtText::toStdString(edit->text()));
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base,
                     gain > 0.0 ? QApplication::palette().color(QPalette::Base) : kRefusedColour);
    edit->setPalette(palette);
    if (gain > 0.0) setChannelRange(channel, gain);
}

void TFormPreProcess::setChannelRange(int channel, double gain) {
    if (study == nullptr || channel >= study->signal->getChannelCount()) return;
    // The source, the output and the preview get the same range, so what is seen and what is saved
    // keep one scale. A gain of 2.5 sets -2.5 to 2.5 on each. Signals that are not there yet, or
    // lack the channel, are passed over.
    TSignal* targets[] = {study->signal, outputSignal,
                          filterPipeline != nullptr ? filterPipeline->getOutput() : nullptr};
    for (TSignal* signal : targets)
        if (signal != nullptr && channel < signal->getChannelCount())
            signal->getChannel(channel)->setRange(-gain, gain);
    ecgDisplay->updateGraphic();
}

void TFormPreProcess::btGainResetClick() {
    const int channels = study != nullptr ? study->signal->getChannelCount() : 0;
    for (int c = 0; c < std::min(kChannels, channels); ++c)
        gainEdit(c)->setText(
            qtText::toQString(platform::formatNumber(initialGain[static_cast<std::size_t>(c)], 2)));
}

// ---- save and results ----

void TFormPreProcess::btStartClick() {
    // The step with its cleanup: one answer while the folder cannot be reached.
    const platform::heldFolders::WriteOperation operation;
    // Cleared before the save, or a stop asked for in an earlier run would end this one at its
    // first progress report.
    stopRequested = false;
    btStart->setEnabled(false);
    btContinue->setEnabled(false);
    btCancel->setEnabled(true);
    // Clicks are still delivered while the save runs. The invert, clear and filter controls are
    // switched off because their handlers would replace the chain that save() is working on.
    enableOptions(false);
    lbStatus->setText(qtText::tr("Procesando...  (presione <Cancelar> para detener)"));
    // While this is set, reject() asks for a stop instead of closing.
    saving = true;
    saved = writeOutputSignal();
    saving = false;
    btContinue->setEnabled(true);
    // A stopped or failed save closes the dialog as cancelled. After a whole one the dialog stays
    // open, with "Guardar" disabled, for the user to keep the result with "Continuar" or drop it
    // with "Cancelar".
    if (!saved) {
        lbStatus->setText(qtText::tr("Procesamiento detenido."));
        done(platform::dialogCode(platform::ModalResult::Cancel));
        return;
    }
    lbStatus->setText(qtText::tr(
        "Presione <Continuar> para seguir adelante con el ECG modificado. Presione <Cancelar> "
        "para finalizar sin realizar cambios."));
}

// Events are processed after every block, so Cancelar can stop the save. A
// save that the loss of the folder stopped halfway is told as one refused.
bool TFormPreProcess::writeOutputSignal() {
    try {
        const bool whole = filterPipeline->save(*outputSignal, [this](int percent) {
            gaugeProgress->setValue(percent);
            QCoreApplication::processEvents();
            // The clicks handled by processEvents() just above may have set the flag, so a stop
            // takes effect at the same progress report.
            return !stopRequested;
        });
        // An incomplete save has two causes: the user stopped it, which needs no message, or a
        // folder was lost, which is reported.
        if (const auto lost = platform::heldFolders::firstLost(); !whole && lost)
            platform::folderLossTeller::leaveToTheRoad(
                platform::EFolderNotHeld(lost->folder, lost->loss));
        return whole;
    } catch (const platform::EFolderNotHeld& refusal) {
        platform::folderLossTeller::leaveToTheRoad(refusal);  // it stops there
        return false;
    } catch (const std::exception& error) {
        writeFailure::show(error, writeFailure::Road::Processing,
                           {platform::translate("Error durante el procesamiento: "), {}});
        return false;
    }
}

void TFormPreProcess::btContinueClick() {
    // Ok tells the caller that the output signal was written; Ignore means going on without a
    // save.
    done(platform::dialogCode(saved ? platform::ModalResult::Ok : platform::ModalResult::Ignore));
}

void TFormPreProcess::btCancelClick() {
    // After a finished save the button closes the dialog. Otherwise it sets the flag that the
    // progress callback reads, and btStartClick() does the closing once save() has returned.
    if (saved) {
        done(platform::dialogCode(platform::ModalResult::Cancel));
    } else {
        stopRequested = true;
    }
}

void TFormPreProcess::reject() {
    // Escape and the window's close button arrive here. Closing during a save would free the chain
    // while save() still runs on it, so the request is left for btStartClick() to complete.
    if (saving) {
        stopRequested = true;
    } else {
        done(platform::dialogCode(platform::ModalResult::Cancel));
    }
}

void TFormPreProcess::done(int result) {
    // The clean-up runs before the base class ends the dialog, so the display holds no pointer to
    // the study's data once the caller has control again.
    FormClose();
    QDialog::done(result);
}

void TFormPreProcess::FormClose() {
    ecgDisplay->setSignal(nullptr);
    // The display holds a plain pointer to the finder, so it lets go before the finder is freed.
    ecgDisplay->setPacemakerFinder(nullptr);
    pacemakerFinder.reset();
    releaseFilterPipeline();
}
