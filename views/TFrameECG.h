#pragma once

#include <QWidget>
#include <functional>
#include <memory>

class QComboBox;
class QHBoxLayout;
class QToolButton;
class TBeatsChangedObserver;
class TChannelButtons;
class TECGFilter;
class THolterStudy;
class TJumpToTimeBox;
class TLinearEcgDisplay;
class TPacemakerFinder;

// The ECG strip page (view "ecg"): a few seconds of the study's ECG under a
// tool bar of channel toggles, a jump to a time of day, the amplitude and
// paper-speed scales and the annotation, filter and calibrator toggles.
// Bound once by setStudy; a recording start that does not parse leaves the
// page empty. Selections are reported through OnSelectBeat and
// OnDblClickBeat with selectedBeatId set. UI thread only.
class TFrameECG : public QWidget {
public:
    using FrameEvent = std::function<void(QObject* sender)>;

    explicit TFrameECG(QWidget* parent = nullptr);
    ~TFrameECG() override;

    void setStudy(THolterStudy* study);
    // Stops observing the study (before it is closed).
    void detachStudy();
    // Selects the beat and centres the strip on it; unknown ids change nothing.
    void showBeat(int beatId);
    double recordingDuration() const;

    // Handlers, public so that the study window's wiring and tests drive them.
    void cbScaleChange();
    void cbTimeScaleChange();
    void checkAnnotationsClick();
    void sbCalibratorClick();
    void checkFilteredECG();
    void ecgDisplaySelectBeat();
    void ecgDisplayDblClick();

    int selectedBeatId = 0;
    FrameEvent OnSelectBeat;
    FrameEvent OnDblClickBeat;

    TLinearEcgDisplay* ecgDisplay = nullptr;
    TChannelButtons* channelButtons = nullptr;
    TJumpToTimeBox* jumpToTime = nullptr;
    QComboBox* cbScale = nullptr;
    QComboBox* cbTimeScale = nullptr;
    QToolButton* sbAnnotations = nullptr;
    QToolButton* sbFilteredECG = nullptr;
    QToolButton* sbCalibrator = nullptr;

private:
    void buildToolBar();
    QToolButton* addToggle(QHBoxLayout& row, const char* caption, bool down,
                           void (TFrameECG::*handler)());
    QComboBox* addScale(QHBoxLayout& row, const QStringList& items, const char* unit,
                        void (TFrameECG::*handler)());
    bool eventFilter(QObject* watched, QEvent* event) override;

    THolterStudy* study = nullptr;
    std::unique_ptr<TECGFilter> ecgFilter;
    std::unique_ptr<TPacemakerFinder> pacemakerFinder;
    std::unique_ptr<TBeatsChangedObserver> observer;
    double recordingStart = 0.0;
};
