#pragma once

#include <QDialog>
#include <array>
#include <memory>

#include "engine/detection/TPreProcessPipeline.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class THolterDatabase;
class THolterStudy;
class TLinearEcgDisplay;
class TPacemakerFinder;
class TSignal;

// "Pre-procesamiento de ECG": shows a freshly acquired recording through the
// pre-processing chain (TPreProcessPipeline) and, on "Guardar", writes every
// sample of the chain's output into the output signal the caller supplied.
//
// Callers: setStudy, setOutputSignal, showModal; ModalResult::Ok when the output
// holds the whole pre-processed recording, 5 when nothing was written and
// the recording goes on unchanged, 2 when the save was stopped or the user
// cancelled after it (also the window's close box). The channel controls
// cover channels 1 to 3; those the recording lacks are disabled. exec
// throws EFormError when the study or the output signal is missing. The
// notch choice is kept in the window options ("FormPreProcess",
// "NotchFilter"). UI thread only.
class TFormPreProcess : public QDialog {
    Q_OBJECT

public:
    static constexpr int kChannels = TPreProcessOptions::kEditableChannels;

    explicit TFormPreProcess(THolterDatabase& database, QWidget* parent = nullptr);
    ~TFormPreProcess() override;

    void setStudy(THolterStudy* study);
    void setOutputSignal(TSignal* signal);

    int exec() override;
    void done(int result) override;
    void reject() override;

    // Handlers, public so that a test drives the dialog without an event loop.
    void FormShow();
    void btStartClick();
    void btContinueClick();
    void btCancelClick();
    void cbPacemakerClick();
    void lbPacemakerClick();
    void checkDenoiseClick();
    void edCurrGainChannelChange(int channel);
    void btGainResetClick();
    void rebuildFilterPipeline();

    // For tests and screenshots.
    TPreProcessPipeline* pipeline() const { return filterPipeline.get(); }
    TLinearEcgDisplay* display() const { return ecgDisplay; }
    QCheckBox* denoiseBox() const { return checkDenoise; }
    QRadioButton* notch50() const { return rbNotch50hz; }
    QRadioButton* notch60() const { return rbNotch60hz; }
    QCheckBox* pacemakerBox() const { return cbPacemaker; }
    QCheckBox* invertBox(int c) const { return checkInvert[static_cast<std::size_t>(c)]; }
    QCheckBox* clearBox(int c) const { return checkClear[static_cast<std::size_t>(c)]; }
    QLineEdit* gainEdit(int c) const { return edCurrGain[static_cast<std::size_t>(c)]; }
    QLabel* statusLabel() const { return lbStatus; }
    QProgressBar* gauge() const { return gaugeProgress; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    QWidget* buildChannelPanel();
    QWidget* buildFilterPanel();
    void enableOptions(bool on);
    void resetOptions();
    void releaseFilterPipeline();
    TPreProcessOptions currentOptions() const;
    bool writeOutputSignal();
    void setChannelRange(int channel, double gain);
    void FormClose();

    THolterDatabase& database;
    THolterStudy* study = nullptr;
    TSignal* outputSignal = nullptr;
    std::unique_ptr<TPacemakerFinder> pacemakerFinder;
    std::unique_ptr<TPreProcessPipeline> filterPipeline;
    bool stopRequested = false;
    bool saving = false;
    bool saved = false;
    std::array<double, kChannels> initialGain{};

    QLabel* lbStatus = nullptr;
    QProgressBar* gaugeProgress = nullptr;
    QPushButton* btStart = nullptr;
    QPushButton* btContinue = nullptr;
    QPushButton* btCancel = nullptr;
    TLinearEcgDisplay* ecgDisplay = nullptr;
    QCheckBox* checkDenoise = nullptr;
    QRadioButton* rbNotch50hz = nullptr;
    QRadioButton* rbNotch60hz = nullptr;
    QCheckBox* cbPacemaker = nullptr;
    QLabel* lbPacemaker = nullptr;
    std::array<QCheckBox*, kChannels> checkInvert{};
    std::array<QCheckBox*, kChannels> checkClear{};
    std::array<QLineEdit*, kChannels> edCurrGain{};
    QPushButton* btGainReset = nullptr;
};
