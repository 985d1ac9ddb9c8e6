#pragma once

#include <QWidget>
#include <memory>
#include <optional>

class QTreeWidget;
class TBeatsChangedObserver;
class THolterStudy;

// The beat data panel (view "data"): a read-only tree of what the study knows
// of the beat last selected in the ECG strip. Empty until the first
// selectBeat; refilled after every beat edit while the study is observed.
// UI thread only.
class TFrameData : public QWidget {
public:
    explicit TFrameData(QWidget* parent = nullptr);
    ~TFrameData() override;

    void setStudy(THolterStudy* study);
    // Stops observing the study (before it is closed).
    void detachStudy();
    // Shows the beat; the beat already shown is not rebuilt. An id the beat
    // list does not know leaves the tree empty.
    void selectBeat(int beatId);
    // Rebuilds the tree of the shown beat.
    void updateView();

    QWidget* ToolBar1 = nullptr;
    QTreeWidget* treeData = nullptr;

private:
    THolterStudy* study = nullptr;
    std::unique_ptr<TBeatsChangedObserver> observer;
    std::optional<int> shownBeatId;
};
