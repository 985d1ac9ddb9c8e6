#pragma once

#include <QWidget>
#include <functional>
#include <memory>

class QComboBox;
class QHBoxLayout;
class TBeatsChangedObserver;
class TChannelButtons;
class TCompressedEcgDisplay;
class THolterDatabase;
class THolterStudy;
class TJumpToTimeBox;
class TPacemakerFinder;

// The full-disclosure page (view "compressedEcg"): stacked lines of
// compressed ECG paged over the whole recording, with channel toggles, a jump
// to a time of day, lines per page, seconds per line and an amplitude factor.
// A beat picked with the left button is reported through OnSelectBeat with
// selectedBeatId set. A recording start that does not parse leaves the page
// empty. `settings` (not owned, may be null) gives the current colour group
// in setStudy. UI thread only.
class TFrameCompressedECG : public QWidget {
public:
    using FrameEvent = std::function<void(QObject* sender)>;

    explicit TFrameCompressedECG(QWidget* parent = nullptr, THolterDatabase* settings = nullptr);
    ~TFrameCompressedECG() override;

    void setStudy(THolterStudy* study);
    // Stops observing the study (before it is closed).
    void detachStudy();

    // Handlers, public so that tests drive them.
    void cbLinesChange();
    void cbSecsLineChange();
    // On every change of the amplitude text: a point-decimal number in (0, 10)
    // sets every channel's factor; anything else is ignored.
    void cbHeightFactorChange();
    void ecgDisplaySelectBeat();

    int selectedBeatId = 0;
    FrameEvent OnSelectBeat;

    TCompressedEcgDisplay* ecgDisplay = nullptr;
    TChannelButtons* channelButtons = nullptr;
    TJumpToTimeBox* jumpToTime = nullptr;
    QComboBox* cbLines = nullptr;
    QComboBox* cbSecsLine = nullptr;
    QComboBox* cbHeightFactor = nullptr;

private:
    void buildToolBar();
    QComboBox* addChoice(QHBoxLayout& row, const char* caption, const QStringList& items);

    THolterDatabase* settings;
    THolterStudy* study = nullptr;
    std::unique_ptr<TPacemakerFinder> pacemakerFinder;
    std::unique_ptr<TBeatsChangedObserver> observer;
    double recordingStart = 0.0;
};
