#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <set>
#include <string>

class QComboBox;
class QHBoxLayout;
class QPushButton;
class QToolButton;
class TBeatsChangedObserver;
class TChannelButtons;
class TECGFilter;
class THolterDatabase;
class THolterStudy;
class TJumpToTimeBox;
class TLinearEcgDisplay;
class TPacemakerFinder;
class TStripBeatMenu;

// The ECG strip page (view "ecg"): a few seconds of the study's ECG under a
// tool bar of channel toggles, a jump to a time of day, the amplitude and
// paper-speed scales, the annotation, filter and calibrator toggles and
// "Guardar evento...". Its context menu deletes, restores and reclassifies
// the selected beats or the class of one, and annuls or restores an RR.
// Bound once by setStudy; a recording start that does not parse leaves the
// page empty. Selections are reported through OnSelectBeat and
// OnDblClickBeat with selectedBeatId set, a saved event through OnSaveEvent.
//
// `settings` (not owned, may be null for the built-in defaults) is read in
// setStudy: the display filter ("filter/noise", "filter/baseline") and the
// current colour group. UI thread only.
class TFrameECG : public QWidget {
public:
    using FrameEvent = std::function<void(QObject* sender)>;

    explicit TFrameECG(QWidget* parent = nullptr, THolterDatabase* settings = nullptr);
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
    // Saves the shown span as a study event through the event editor.
    void btSaveEventClick();
    // Sets the context menu's items for the current selection.
    void PopupMenu1Popup();
    // The label index (tag) of the clicked submenu item.
    void miReclassifyClassClick(int tag);
    void miReclassifyBeatClick(int tag);
    void ActionDeleteBeatExecute();
    void ActionUndeleteBeatExecute();
    void ActionDeleteRRUpdate();
    void ActionRestoreRRUpdate();
    void ActionDeleteRRExecute();
    void ActionRestoreRRExecute();

    int selectedBeatId = 0;
    FrameEvent OnSelectBeat;
    FrameEvent OnSaveEvent;
    FrameEvent OnDblClickBeat;

    TLinearEcgDisplay* ecgDisplay = nullptr;
    TChannelButtons* channelButtons = nullptr;
    TJumpToTimeBox* jumpToTime = nullptr;
    QComboBox* cbScale = nullptr;
    QComboBox* cbTimeScale = nullptr;
    QToolButton* sbAnnotations = nullptr;
    QToolButton* sbFilteredECG = nullptr;
    QToolButton* sbCalibrator = nullptr;
    QPushButton* btSaveEvent = nullptr;
    TStripBeatMenu* PopupMenu1 = nullptr;

private:
    void buildToolBar();
    QToolButton* addToggle(QHBoxLayout& row, const char* caption, bool down,
                           void (TFrameECG::*handler)());
    QComboBox* addScale(QHBoxLayout& row, const QStringList& items, const char* unit,
                        void (TFrameECG::*handler)());
    void buildPopupMenu();
    void ecgDisplayKeyDown(int key);
    // A study with beats and classes is bound.
    bool editable() const;
    std::string labelOf(int tag) const;
    std::set<int> selection() const;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The strip takes the keyboard whenever the page comes up, so the arrow
    // keys move it without a click on the trace first.
    void showEvent(QShowEvent* event) override;

    THolterDatabase* settings;
    THolterStudy* study = nullptr;
    std::unique_ptr<TECGFilter> ecgFilter;
    std::unique_ptr<TPacemakerFinder> pacemakerFinder;
    std::unique_ptr<TBeatsChangedObserver> observer;
    double recordingStart = 0.0;
};
