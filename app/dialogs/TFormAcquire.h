#pragma once

#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <exception>
#include <memory>
#include <string>

#include "platform/qt/wait/WorkerHandOff.h"
#include "platform/qt/windows/ModalDialogs.h"
#include "platform/qt/windows/ModalResult.h"

class QLabel;
class QProgressBar;
class QPushButton;
class TAcquireThread;
class THolterDatabase;
class THolterStudy;
class TLinearEcgDisplay;
class TSource;

// "Adquisición de ECG": copies a whole recording from a source into the
// signal of a new study on the worker thread (TAcquireThread), showing the
// progress, the recorded time and the signal as it grows.
//
// Callers: setStudy (whose signal exists), setSource, then showModal. Result
// Ok when the source ran out of data, Cancel otherwise (Cancel before the end,
// Abort, or an error). The source is shared with the worker: after Abort the
// caller may drop its reference at once; the source dies when the worker
// lets it go. Exec throws EFormError, before any window shows, when the
// study or the source is missing. UI thread only.
class TFormAcquire : public QDialog, public platform::IStopsAtLoss {
    Q_OBJECT

public:
    explicit TFormAcquire(THolterDatabase& database, QWidget* parent = nullptr);
    ~TFormAcquire() override;

    void setSource(std::shared_ptr<TSource> source);
    // Also gives the strip the current colour group.
    void setStudy(THolterStudy* study);

    // Checks the inputs and readies the dialog (FormShow), then runs it.
    int exec() override;

    // Handlers, public so that a test drives the dialog without an event loop.
    void FormShow();
    void btStartClick();
    void btCancelClick();
    void btAbortClick();
    // True when the dialog may close; else shows why not.
    bool FormCloseQuery();
    // A run stops as with Cancelar; without one the dialog closes at once.
    void stopForLoss() override;

    bool isAcquisitionEnded() const { return acquisitionEnded; }
    // The append that the full drive or the database folder refused (lost,
    // or out of reach), which ended the run; null otherwise. The dialog
    // leaves it to its caller to tell, with what the caller's road kept.
    std::exception_ptr refusedAppend() const { return refusal; }
    QLabel* statusLabel() const { return lbStatus; }
    QProgressBar* gauge() const { return gaugeProgress; }
    QPushButton* startButton() const { return btStart; }
    QPushButton* cancelButton() const { return btCancel; }
    QPushButton* abortButton() const { return btAbort; }
    TLinearEcgDisplay* display() const { return ecgDisplay; }

    // "Adquiriendo...  hh:mm:ss  (presione <Cancelar> para detener)" for a
    // signal of that many seconds; the hours wrap after 23.
    static std::string progressStatusText(double duration_s);

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void setButtons(bool start, bool cancel, bool abort);
    void startThread();
    // A block the worker read, and its source's progress after it.
    void appendBlock(const signed char* bytes, int count, int blockProgress);
    void acquireThreadProgress();
    void acquireThreadTerminate();
    void redrawStrip();
    void endWith(platform::ModalResult result);

    THolterDatabase& database;
    std::shared_ptr<TSource> source;
    THolterStudy* study = nullptr;
    // The run's worker and its hand-off, which Abort closes.
    QPointer<TAcquireThread> thread;
    std::unique_ptr<platform::WorkerHandOff> handOff;
    // The worker whose end was taken, deleted with the dialog (waiting for
    // the few steps of its run left): its source goes with the dialog, never
    // later.
    std::unique_ptr<TAcquireThread> endedRun;
    bool acquisitionEnded = false;
    int progress = 0;
    // An append that failed on the UI thread, and whether it was refused.
    std::string appendError;
    std::exception_ptr refusal;
    // The gauge, status line and strip follow at most every 100 ms.
    QTimer stripTimer;

    QLabel* lbStatus = nullptr;
    QProgressBar* gaugeProgress = nullptr;
    QPushButton* btStart = nullptr;
    QPushButton* btCancel = nullptr;
    QPushButton* btAbort = nullptr;
    TLinearEcgDisplay* ecgDisplay = nullptr;
};
