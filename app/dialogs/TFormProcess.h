#pragma once

#include <QDialog>
#include <QTimer>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "app/dialogs/ProcessFieldRule.h"
#include "engine/detection/IBeatClassificatorObserver.h"
#include "engine/detection/IProcessingRunObserver.h"
#include "model/ProcessingRange.h"
#include "platform/qt/windows/ModalDialogs.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSystemTrayIcon;
class THolterDatabase;
class THolterStudy;
class TLinearEcgDisplay;
class TPacemakerFinder;
class TProcessingRun;

// "Procesamiento de ECG": detects and classifies the beats of a study over
// the chosen range with the classifier thresholds typed for this run, and
// keeps five of the study's event limits, which it writes into the study and
// saves when it closes. The run steps the engine (TProcessingRun) on the UI
// thread and processes events after every step; in background mode the
// dialog and the main window hide behind a notification-area icon (or
// minimise where there is no notification area) and the run pauses between
// steps to leave the processor to other programs.
//
// Callers: setStudy before every show, then showModal. Result Ok when a run
// completed without cancel or failure, Cancel otherwise (also closed without a
// run); the status then says the processing stopped. The dialog closes even
// when the database's folder, lost, refuses its save: the road tells that.
// exec throws EFormError when no study is bound. UI thread only.
class TFormProcess : public QDialog,
                     public platform::IStopsAtLoss,
                     private IProcessingRunObserver,
                     private IBeatClassificatorObserver {
    Q_OBJECT

public:
    explicit TFormProcess(THolterDatabase& database, QWidget* parent = nullptr);
    ~TFormProcess() override;

    void setStudy(THolterStudy* study);
    // The window hidden with the dialog in background mode (the main window).
    void setMainWindow(QWidget* window) { mainWindow = window; }

    int exec() override;
    void done(int result) override;
    // Closing without a run gives 2.
    void reject() override;
    // A run stops as with Cancelar (also in the background); without one
    // the dialog closes at once.
    void stopForLoss() override;

    // Handlers, public so that a test drives the dialog without an event loop.
    void FormShow();
    void btStartClick();
    void btCancelClick();
    void btBackgroundClick();
    void trayIconMessage();
    void checkAnotacionesClick();
    void rbSelect24Click();
    void rbSelectionClick();
    void btSelectStartClick();
    void btSelectEndClick();
    void btSeekStartClick();
    void btSeekEndClick();

    // The first field not accepted, in screen order, gets the focus and its
    // message; false then.
    bool validateParameters();

    // "%s (%i%%)" of the status and the percent, cut to 127 characters.
    static QString trayTipText(const QString& status, int percent);

    // For tests and screenshots.
    bool isInBackground() const { return inBackground; }
    const processing::Range& getRange() const { return range; }
    QLabel* statusLabel() const { return lbStatus; }
    QProgressBar* gauge() const { return gaugeProgress; }
    QLineEdit* field(const char* name) const;
    QRadioButton* select24() const { return rbSelect24; }
    QRadioButton* select48() const { return rbSelect48; }
    QRadioButton* selection() const { return rbSelection; }
    QPushButton* selectStartButton() const { return btSelectStart; }
    TLinearEcgDisplay* display() const { return ecgDisplay; }
    QString trayTip() const { return tip; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Field {
        QLineEdit* edit;
        ProcessFieldRule rule;
        const char* message;
        const char* studyKey;  // the event limits only
    };

    void buildControls();
    QGroupBox* buildRangePanel();
    QGroupBox* buildParameterPanel(const char* title);
    QLineEdit* addField(QGroupBox* panel, const char* name, const char* caption, const char* unit,
                        ProcessFieldRule rule, const char* message, const char* studyKey = nullptr);
    void resetStrip();
    void resetParameters();
    void fillEventLimits();
    void enableRangeControls(bool on);
    void enableParameterControls(bool on);
    void enableSelectionControls(bool on);
    void highlightRange();
    processing::RangeMode rangeMode() const;
    bool runProcessing();
    bool startRun(TProcessingRun& run);
    bool stepAndClassify(TProcessingRun& run);
    void showFailure(const std::exception* error);
    void detectionProgress(TProcessingRun* run, int percent) override;
    void classificationProgress(TBeatClassificator* classificator, const char* stage,
                                double percent) override;
    void showClassificationProgress(const char* stage, double percent);
    void afterProgress(int backgroundPause_ms);
    void enterBackground();
    void leaveBackground();
    void setStatus(const QString& text);
    void FormClose();

    THolterDatabase& database;
    THolterStudy* study = nullptr;
    QWidget* mainWindow = nullptr;
    std::unique_ptr<TPacemakerFinder> pacemakerFinder;
    processing::Range range;
    bool inBackground = false;
    bool cancelRequested = false;
    bool running = false;
    QString tip;
    QSystemTrayIcon* trayIcon = nullptr;
    // The strip follows the beats of a run at most every 100 ms.
    QTimer stripTimer;
    std::vector<Field> fields;

    QLabel* lbStatus = nullptr;
    QProgressBar* gaugeProgress = nullptr;
    QPushButton* btStart = nullptr;
    QPushButton* btCancel = nullptr;
    QPushButton* btBackground = nullptr;
    TLinearEcgDisplay* ecgDisplay = nullptr;
    QCheckBox* checkAnotaciones = nullptr;
    QRadioButton* rbSelect24 = nullptr;
    QRadioButton* rbSelect48 = nullptr;
    QRadioButton* rbSelection = nullptr;
    QLabel* lbSelect = nullptr;
    QPushButton* btSelectStart = nullptr;
    QPushButton* btSelectEnd = nullptr;
    QLabel* lbSeek = nullptr;
    QPushButton* btSeekStart = nullptr;
    QPushButton* btSeekEnd = nullptr;
    QCheckBox* checkDisableV = nullptr;
    QCheckBox* checkDisableS = nullptr;
    std::vector<QGroupBox*> parameterPanels;
};
