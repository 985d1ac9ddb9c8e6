/*
 * Runs the acquisition dialog from the check of its inputs to its result. Iniciar starts a worker
 * whose blocks come back through a hand-off and are appended to the study's signal here, while a
 * timer refreshes the gauge, status line and strip apart from the appends. A run ends in one of
 * two ways: the worker's end is taken and judged, or Abortar closes the hand-off and lets the
 * worker go. Both finish in endWith, which alone marks the acquisition as ended and so allows the
 * dialog to close.
 */
#include "app/dialogs/TFormAcquire.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/dialogs/TAcquireThread.h"
#include "components/TLinearEcgDisplay.h"
#include "devices/TSource.h"
#include "model/THolterStudy.h"
#include "model/TSignal.h"
#include "platform/Errors.h"
#include "platform/door/HeldFolders.h"
#include "platform/failures/DriveFull.h"
#include "platform/numbers/NumberText.h"
#include "platform/qt/guard/SlotGuard.h"
#include "platform/qt/windows/IUserPrompt.h"
#include "platform/qt/windows/ModalResult.h"
#include "platform/qt/windows/WidgetTranslation.h"
#include "platform/qtcore/QtText.h"
#include "platform/text/PrintfTemplate.h"
#include "platform/text/Translation.h"
#include "views/EcgColorGroup.h"

namespace {

constexpr int kStripRedraw_ms = 100;

QString trText(const char* msgid) { return qtText::tr(msgid); }

}  // namespace

TFormAcquire::TFormAcquire(THolterDatabase& database, QWidget* parent)
    : QDialog(parent), database(database) {
    buildControls();
    stripTimer.setSingleShot(true);
    stripTimer.setInterval(kStripRedraw_ms);
    connect(&stripTimer, &QTimer::timeout, this,
            platform::guarded(this, &TFormAcquire::redrawStrip));
    // Comes last because it works on the widgets already built; texts set later are translated
    // where they are set.
    platform::translateWidgetTree(this);
}

TFormAcquire::~TFormAcquire() {
    // A run still going must not call into a dialog that is gone.
    handOff.reset();
    if (thread) thread->abandon();
}

void TFormAcquire::buildControls() {
    setWindowTitle("Adquisición de ECG");
    lbStatus = new QLabel("Presione <Iniciar> para comenzar", this);
    gaugeProgress = new QProgressBar(this);
    gaugeProgress->setRange(0, 100);
    gaugeProgress->setFormat("%p%");
    ecgDisplay = new TLinearEcgDisplay(this);
    ecgDisplay->setMinimumSize(640, 300);
    btStart = new QPushButton("Iniciar", this);
    btStart->setDefault(true);
    btCancel = new QPushButton("Cancelar", this);
    btAbort = new QPushButton("Abortar", this);
    connect(btStart, &QPushButton::clicked, this,
            platform::guarded(this, &TFormAcquire::btStartClick));
    connect(btCancel, &QPushButton::clicked, this,
            platform::guarded(this, &TFormAcquire::btCancelClick));
    connect(btAbort, &QPushButton::clicked, this,
            platform::guarded(this, &TFormAcquire::btAbortClick));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btStart);
    buttons->addWidget(btCancel);
    buttons->addWidget(btAbort);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ecgDisplay, 1);
    layout->addWidget(lbStatus);
    layout->addWidget(gaugeProgress);
    layout->addLayout(buttons);
}

void TFormAcquire::setSource(std::shared_ptr<TSource> newSource) { source = std::move(newSource); }

void TFormAcquire::setStudy(THolterStudy* newStudy) {
    study = newStudy;
    loadCurrentColorGroup(database, *ecgDisplay);
}

int TFormAcquire::exec() {
    FormShow();
    return QDialog::exec();
}

// Clears what an earlier run left, so that an old error or refusal cannot decide the result of the
// next one.
void TFormAcquire::FormShow() {
    if (study == nullptr) throw EFormError("TFormAcquire : no se determinó el estudio a procesar");
    if (source == nullptr)
        throw EFormError("TFormAcquire : no se determinó el origen de la grabación");
    ecgDisplay->setSignal(study->signal);
    setButtons(true, false, false);
    gaugeProgress->setValue(0);
    progress = 0;
    appendError.clear();
    refusal = nullptr;
    acquisitionEnded = false;
    // None marks that no result has been chosen yet, which reject relies on.
    setResult(platform::dialogCode(platform::ModalResult::None));
    lbStatus->setText(trText("Presione <Iniciar> para comenzar"));
}

void TFormAcquire::setButtons(bool start, bool cancel, bool abort) {
    btStart->setEnabled(start);
    btCancel->setEnabled(cancel);
    btAbort->setEnabled(abort);
}

void TFormAcquire::btStartClick() {
    // Abortar stays off until Cancelar has been tried, since it gives up the orderly end of the
    // source.
    setButtons(false, true, false);
    lbStatus->setText(trText("Adquiriendo...  (presione <Cancelar> para detener)"));
    ecgDisplay->setSignal(study->signal);
    startThread();
}

// Each run hands its blocks and its end over through a hand-off of its
// own, which Abort closes: the calls of an abandoned worker run no more.
// A worker whose end the dialog took is the dialog's (endedRun); one whose
// end was dropped deletes itself.
void TFormAcquire::startThread() {
    TAcquireThread::ErrorTexts texts{platform::translate("error de lectura"),
                                     platform::translate("error no especificado")};
    // Made before the worker, whose constructor needs its door.
    handOff = std::make_unique<platform::WorkerHandOff>();
    TAcquireThread::Calls calls{platform::guarded(this, &TFormAcquire::appendBlock),
                                platform::guarded(this, &TFormAcquire::acquireThreadTerminate)};
    // Created without a parent, and the QPointer does not own it: it goes to endedRun when its end
    // is taken, or deletes itself when the end is dropped.
    thread = new TAcquireThread(source, std::move(texts), handOff->door(), std::move(calls));
    thread->start();
}

// The gauge, status line and strip follow at most every 100 ms, so a block
// costs its append alone.
void TFormAcquire::appendBlock(const signed char* bytes, int count, int blockProgress) {
    try {
        study->signal->appendSamples(bytes, count);
    } catch (const std::exception& error) {
        // The run ends with this error as if the worker had met it.
        appendError = error.what();
        // The exception itself is kept for these two cases, so that the caller can report it;
        // acquireThreadTerminate then shows no message of its own.
        if (platform::isDriveFull(error) ||
            dynamic_cast<const platform::EFolderRefused*>(&error) != nullptr)
            refusal = std::current_exception();
        // The worker waits in this call and tests the request before its next read, so no later
        // block is appended after the one that failed. It still ends the source and hands over its
        // end.
        thread->requestInterruption();
        return;
    }
    progress = blockProgress;
    // A running timer is not restarted; blocks arriving faster than its interval would otherwise
    // put the redraw off for as long as they kept coming.
    if (!stripTimer.isActive()) stripTimer.start();
}

void TFormAcquire::acquireThreadProgress() {
    gaugeProgress->setValue(progress);
    lbStatus->setText(qtText::toQString(progressStatusText(study->signal->getDuration())));
}

std::string TFormAcquire::progressStatusText(double duration_s) {
    // The fraction is dropped: 3725.8 s shows as 01:02:05. The hours are taken modulo 24, so 90000
    // s shows as 01:00:00.
    const long long s = static_cast<long long>(duration_s);
    return fillPrintfTemplate(
        platform::translate(
            "Adquiriendo...  %2.2i:%2.2i:%2.2i  (presione <Cancelar> para detener)"),
        {platform::formatIntPadded(s / 3600 % 24, 2), platform::formatIntPadded(s / 60 % 60, 2),
         platform::formatIntPadded(s % 60, 2)});
}

// Once the samples fill the strip's window its picture no longer changes.
void TFormAcquire::redrawStrip() {
    acquireThreadProgress();
    // With a strip showing 0 to 10 s, redraws go on up to a duration of 11 s. The extra second
    // allows for a tick that comes a little after the window has filled.
    const double shownEnd = ecgDisplay->getStartTime() + ecgDisplay->getVisibleTime();
    if (study->signal->getDuration() <= shownEnd + 1.0) ecgDisplay->updateGraphic();
}

void TFormAcquire::btCancelClick() {
    // A read that is stuck does not notice this request, which is why Abortar is enabled below.
    if (thread) thread->requestInterruption();
    lbStatus->setText(trText("Deteniendo...  (presione <Abortar> si la adquisición no finaliza)"));
    btAbort->setEnabled(true);
}

void TFormAcquire::acquireThreadTerminate() {
    // Ownership is taken first, because a worker whose end was taken no longer deletes itself. The
    // reset also deletes the worker of an earlier run, if there was one.
    endedRun.reset(thread.data());
    // If the append of the very last block fails, the source has no more data and the worker
    // reports success, so the append error has to be tested too.
    const bool finished = thread->isFinished() && appendError.empty();
    const std::string errorText = appendError.empty() ? thread->getErrorText() : appendError;
    thread = nullptr;
    // A pending tick is dropped, so the last duration and progress are shown by the direct call
    // that follows.
    stripTimer.stop();
    acquireThreadProgress();
    ecgDisplay->setSignal(study->signal);  // the scroll range of the whole recording
    // A database folder lost meanwhile is told by the road, which stops there.
    if (!finished && !errorText.empty() && !refusal && platform::heldFolders::allHeld())
        platform::userPrompt().error(platform::translate("Error durante la adquisición: ") +
                                     errorText);
    endWith(finished ? platform::ModalResult::Ok : platform::ModalResult::Cancel);
}

// The worker is left to end by itself: its pending read is cancelled and it
// touches neither the study nor this dialog again.
void TFormAcquire::btAbortClick() {
    // Closed before the worker is released, so that none of its blocks can reach the study from
    // here on.
    handOff.reset();
    if (thread) {
        thread->abandon();
        thread = nullptr;
    }
    // A tick left pending would write the "Adquiriendo..." text over the final status.
    stripTimer.stop();
    platform::userPrompt().error(platform::translate("Error durante la adquisición"));
    endWith(platform::ModalResult::Cancel);
}

void TFormAcquire::endWith(platform::ModalResult result) {
    setButtons(false, false, false);
    if (result != platform::ModalResult::Ok) lbStatus->setText(trText("Adquisición detenida."));
    // Set before done, so that a close or reject from here on passes FormCloseQuery.
    acquisitionEnded = true;
    done(platform::dialogCode(result));
}

bool TFormAcquire::FormCloseQuery() {
    if (acquisitionEnded) return true;
    platform::userPrompt().information(platform::translate(
        "Debe esperar que finalize la adquisición, o presionar <Cancelar> para detenerla.\n"
        "Si la adquisición no se detiene, presione <Abortar>."));
    return false;
}

void TFormAcquire::stopForLoss() {
    // With a run on, the dialog closes later, when the worker's end arrives. Otherwise the test of
    // acquisitionEnded keeps a dialog that has its result from being ended a second time.
    if (thread) {
        btCancelClick();
    } else if (isVisible() && !acquisitionEnded) {
        endWith(platform::ModalResult::Cancel);
    }
}

void TFormAcquire::reject() {
    if (FormCloseQuery())
        done(result() != platform::dialogCode(platform::ModalResult::None)
                 ? result()
                 : platform::dialogCode(platform::ModalResult::Cancel));
}

void TFormAcquire::closeEvent(QCloseEvent* event) {
    if (FormCloseQuery()) {
        // The base handler calls reject, which asks FormCloseQuery again; that second query passes
        // silently because the acquisition has ended.
        QDialog::closeEvent(event);
    } else {
        event->ignore();
    }
}
