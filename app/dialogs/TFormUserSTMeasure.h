#pragma once

#include <QDialog>
#include <QImage>
#include <array>
#include <memory>

#include "engine/detection/TManualSTMeasure.h"
#include "platform/qt/windows/ModalResult.h"

class QLabel;
class QPainter;
class QProgressBar;
class QPushButton;
class QRadioButton;
class THolterStudy;

// "Medición manual de parámetros ST": shows each channel's averaged beat
// with its ISO, J and ST calipers, which the user moves sample by sample, and
// then measures every counted beat of the study (TManualSTMeasure), writing
// channel values 11 and 12 into the beat list.
//
// Callers: setStudy, showModal; ModalResult::Ok when the run went through every
// beat, 2 when it was ended with "Finalizar", failed, its database folder was
// lost (the road tells that) or the dialog closed (during a run, closing
// ends the run first). wasStarted tells afterwards whether a run was started.
// exec throws EFormError without a study. The reference point is kept in the
// window options ("FormUserSTMeasure", "STLevelRelativeToJ"). UI thread only.
class TFormUserSTMeasure : public QDialog {
    Q_OBJECT

public:
    explicit TFormUserSTMeasure(QWidget* parent = nullptr);
    ~TFormUserSTMeasure() override;

    void setStudy(THolterStudy* study) { this->study = study; }
    bool wasStarted() const { return started; }

    int exec() override;
    void done(int result) override;
    void reject() override;

    // Handlers, public so that a test drives the dialog without an event loop.
    void FormShow();
    void btStartClick();
    void btPauseClick();
    void btStopClick() { stopRequested = true; }
    void btCancelClick() { done(platform::dialogCode(platform::ModalResult::Cancel)); }
    void caliperClick(int channel, TManualSTMeasure::Caliper caliper, int delta);
    void rbSTLevelRelativeToSTClick();
    void rbSTLevelRelativeToJClick();

    // The cell text: the ST caliper's distance from J in ms, "ST=J+%i".
    static std::string cellText(const TSTCalipers& calipers, int rate);
    // The picture of every channel's cell at the given size.
    QImage drawAverageBeats(QSize size) const;

    // For tests and screenshots.
    TManualSTMeasure* measurement() const { return measure.get(); }
    QPushButton* pauseButton() const { return btPause; }
    QLabel* statusLabel() const { return lbStatus; }
    QProgressBar* gauge() const { return gaugeProgress; }
    bool isRelativeToJ() const;

private:
    void buildControls();
    QWidget* buildCaliperRow();
    QWidget* buildCaliperGroup(QWidget* parent, int channel);
    void drawAverageBeat(int channel, QPainter& painter, const QRect& cell) const;
    bool processBeats();
    void measureBeat(TBeat& beat);
    void redraw();
    void FormClose();

    THolterStudy* study = nullptr;
    std::unique_ptr<TManualSTMeasure> measure;
    bool stopRequested = false;
    bool paused = false;
    bool started = false;
    bool measuring = false;

    QLabel* lbStatus = nullptr;
    QProgressBar* gaugeProgress = nullptr;
    QPushButton* btStart = nullptr;
    QPushButton* btPause = nullptr;
    QPushButton* btStop = nullptr;
    QPushButton* btCancel = nullptr;
    QRadioButton* rbSTLevelRelativeToST = nullptr;
    QRadioButton* rbSTLevelRelativeToJ = nullptr;
    QLabel* pbAverageBeatGrid = nullptr;
    std::array<QWidget*, 3> caliperGroups{};
};
