/*
 * Runs the ECG strip page, where a few seconds of signal are viewed, scaled, filtered and edited
 * beat by beat. The constructor wires the display, tool bar and context menu; setStudy then binds
 * the signal, filter, pacemaker finder and observer. Edit handlers take the selection from the
 * display and change the study, whose observer redraws the strip. Selections, double clicks and
 * saved events leave through callbacks that carry just the sender. Times within the recording are
 * in seconds, while the recording start and the event editor count in days.
 */
#include "views/TFrameECG.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>

#include "components/TLinearEcgDisplay.h"
#include "engine/detection/TECGFilter.h"
#include "engine/detection/TSettingsReader.h"
#include "model/TBeat.h"
#include "model/TBeatClassification.h"
#include "model/TBeatList.h"
#include "model/THolterEvent.h"
#include "model/THolterEventList.h"
#include "model/THolterStudy.h"
#include "model/TPacemakerFinder.h"
#include "model/TSignal.h"
#include "platform/files/Folders.h"
#include "platform/numbers/NumberText.h"
#include "platform/qt/guard/SlotGuard.h"
#include "platform/qt/wait/WaitCursor.h"
#include "platform/qt/windows/WidgetTranslation.h"
#include "platform/qtcore/QtText.h"
#include "platform/text/Translation.h"
#include "views/EcgPageParts.h"
#include "views/IReviewDialogs.h"
#include "views/RecordingStartValue.h"
#include "views/StripBeatEdits.h"
#include "views/StudyObserving.h"
#include "views/TBeatsChangedObserver.h"
#include "views/TChannelButtons.h"
#include "views/TJumpToTimeBox.h"
#include "views/TStripBeatMenu.h"

namespace {

// The number of a scale item ("12.5"), point decimal; 0 when it is none.
double scaleValue(const QComboBox& box) {
    return platform::parseDouble(qtText::toStdString(box.currentText())).value_or(0.0);
}

// Whole seconds of a span, saturated to the int range.
int wholeSeconds(double seconds) {
    // Written as a negation so that NaN also gives 0. A span of 5.9 gives 5, and the upper bound
    // is tested before the cast because converting a double beyond the int range is undefined.
    if (!(seconds > 0)) return 0;
    return seconds >= 2147483647.0 ? 2147483647 : static_cast<int>(seconds);
}

// Divides seconds into the day-based values of the event editor and multiplies them back.
constexpr double kEcgSecondsPerDay = 86400.0;

}  // namespace

TFrameECG::TFrameECG(QWidget* parent, THolterDatabase* settings)
    : QWidget(parent), settings(settings) {
    ecgDisplay = new TLinearEcgDisplay(this);
    // StrongFocus accepts focus by Tab and by click, so key presses can reach the strip.
    ecgDisplay->setFocusPolicy(Qt::StrongFocus);
    // Double clicks on the display are picked up in eventFilter.
    ecgDisplay->installEventFilter(this);
    connect(ecgDisplay, &TLinearEcgDisplay::selectBeat, this,
            platform::guarded(this, &TFrameECG::ecgDisplaySelectBeat));
    connect(ecgDisplay, &TLinearEcgDisplay::keyPressed, this,
            platform::guarded(this, &TFrameECG::ecgDisplayKeyDown));
    buildToolBar();
    // Has to follow buildToolBar, because the menu takes the channel actions created there.
    buildPopupMenu();
    platform::translateWidgetTree(this);
    // The units go to the display as strings that are already translated.
    ecgDisplay->setUnitLabels(platform::translate("seg."), platform::translate("mV."),
                              platform::translate("mm."));
}

// The display draws with the pacemaker finder (and the strip with the
// filtered signal), which die with the frame's members before the child
// widgets would: it goes first.
TFrameECG::~TFrameECG() {
    // Unregisters the observer while the display its callback redraws still exists.
    detachStudy();
    // Deleting a child also removes it from its Qt parent, so the QWidget destructor does not
    // delete it again.
    delete ecgDisplay;
}

void TFrameECG::buildToolBar() {
    auto* bar = new QWidget(this);
    channelButtons = makeChannelButtons(bar, ecgDisplay);
    QHBoxLayout* row = toolBarRow(bar, channelButtons);
    jumpToTime = makeJumpBox(
        bar, ecgDisplay, [this] { return recordingDuration(); }, recordingStart);
    row->addWidget(jumpToTime);
    cbScale = addScale(*row, {"5", "10", "15", "20"}, "mm/mV", &TFrameECG::cbScaleChange);
    cbTimeScale = addScale(*row, {"12.5", "25", "50"}, "mm/seg", &TFrameECG::cbTimeScaleChange);
    sbAnnotations = addToggle(*row, "Anotaciones", true, &TFrameECG::checkAnnotationsClick);
    sbFilteredECG = addToggle(*row, "ECG Filtrado", false, &TFrameECG::checkFilteredECG);
    sbCalibrator = addToggle(*row, "Referencia", true, &TFrameECG::sbCalibratorClick);
    btSaveEvent = new QPushButton(QStringLiteral("Guardar evento..."), bar);
    row->addWidget(btSaveEvent);
    connect(btSaveEvent, &QPushButton::clicked, this,
            platform::guarded(this, &TFrameECG::btSaveEventClick));
    row->addStretch(1);
    stackPage(this, bar, ecgDisplay, *channelButtons);
}

// The menu replaces the display's plain channel menu; each item's handler
// runs behind the exception boundary.
void TFrameECG::buildPopupMenu() {
    PopupMenu1 = new TStripBeatMenu(this, channelButtons->actions);
    const auto bind = [this](QAction* item, void (TFrameECG::*handler)()) {
        connect(item, &QAction::triggered, this, platform::guarded(this, handler));
    };
    bind(PopupMenu1->miDelete, &TFrameECG::ActionDeleteBeatExecute);
    bind(PopupMenu1->miUndelete, &TFrameECG::ActionUndeleteBeatExecute);
    bind(PopupMenu1->ActionDeleteRR, &TFrameECG::ActionDeleteRRExecute);
    bind(PopupMenu1->ActionRestoreRR, &TFrameECG::ActionRestoreRRExecute);
    // With this policy Qt emits customContextMenuRequested instead of opening a menu itself, which
    // lets the items be set just before the menu appears.
    ecgDisplay->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ecgDisplay, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        PopupMenu1Popup();
        // The request position is relative to the display, while popup expects screen coordinates.
        PopupMenu1->popup(ecgDisplay->mapToGlobal(at));
    });
}

QComboBox* TFrameECG::addScale(QHBoxLayout& row, const QStringList& items, const char* unit,
                               void (TFrameECG::*handler)()) {
    auto* box = new QComboBox(this);
    box->addItems(items);
    // Set before the signal is connected: the handlers read cbScale and cbTimeScale, which stay
    // null until this function has returned the box.
    box->setCurrentIndex(1);  // the display's own units stand for the second item
    platform::keepUntranslated(box);
    row.addWidget(box);
    row.addWidget(new QLabel(QString::fromUtf8(unit), this));
    connect(box, &QComboBox::currentIndexChanged, this, [this, handler] { (this->*handler)(); });
    return box;
}

QToolButton* TFrameECG::addToggle(QHBoxLayout& row, const char* caption, bool down,
                                  void (TFrameECG::*handler)()) {
    auto* button = new QToolButton(this);
    button->setText(QString::fromUtf8(caption));
    button->setCheckable(true);
    button->setChecked(down);
    row.addWidget(button);
    // The clicked signal comes from user clicks and not from setChecked, so setting a toggle in
    // code does not run its handler.
    connect(button, &QToolButton::clicked, this, [this, handler] { (this->*handler)(); });
    return button;
}

void TFrameECG::setStudy(THolterStudy* newStudy) {
    // newStudy must not be null. Both conditions are tested before any member changes, so a
    // refused study leaves the page as it was.
    const auto start = parseRecordingStart(newStudy->recordingDateTime);
    if (!start || newStudy->signal == nullptr) return;
    study = newStudy;
    recordingStart = *start;
    TSignal* signal = study->signal;
    // Created together with study, which lets checkFilteredECG test study alone before using the
    // filter.
    ecgFilter = std::make_unique<TECGFilter>(signal, TSettingsReader(settings));
    pacemakerFinder = makePacemakerFinder(signal);
    sbFilteredECG->setChecked(signal->getSampleRate() != 250);
    observer = std::make_unique<TBeatsChangedObserver>([this] { ecgDisplay->updateGraphic(); });
    study->addObserver(observer.get());
    // Comes after the finder is stored, because the display gets a raw pointer to an object this
    // page owns.
    bindStudyDisplay(*ecgDisplay, *study, pacemakerFinder.get(), recordingStart, settings);
    channelButtons->setChannelCount(study->signal->getChannelCount());
}

void TFrameECG::detachStudy() { stopObserving(study, observer.get()); }

double TFrameECG::recordingDuration() const {
    return study != nullptr ? study->signal->getDuration() : 0.0;
}

void TFrameECG::showBeat(int beatId) {
    TBeat beat;
    if (study == nullptr || study->beats == nullptr || !study->beats->getBeat(beatId, beat)) return;
    // The start is half the visible time before the beat's fiducial point on channel 0. With 8 s
    // visible, a beat at 100 s starts the strip at 96 s, while one at 2 s would give -2 and is
    // held at 0.
    ecgDisplay->setSelectedBeatId(beatId);
    // Centred, but never before the recording's start: the strip shows no
    // time the recording does not have.
    ecgDisplay->setStartTime(std::max(
        0.0, beat.getChannelValue(0, TBeat::FIDUCIAL) - ecgDisplay->getVisibleTime() * 0.5));
}

void TFrameECG::cbScaleChange() {
    const double millimetresPerMillivolt = scaleValue(*cbScale);
    // The unit is relative to 10 mm/mV: choosing 5 gives 2.0 and 20 gives 0.5, so a larger scale
    // makes a smaller unit. The test keeps a text that is no number, read as 0, out of the
    // division.
    if (millimetresPerMillivolt > 0) ecgDisplay->setHeightUnit(10.0 / millimetresPerMillivolt);
}

void TFrameECG::cbTimeScaleChange() {
    const double millimetresPerSecond = scaleValue(*cbTimeScale);
    // Relative to 25 mm/s in the same inverse way: 12.5 gives 2.0, 50 gives 0.5.
    if (millimetresPerSecond > 0) ecgDisplay->setWidthUnit(25.0 / millimetresPerSecond);
}

void TFrameECG::checkAnnotationsClick() {
    ecgDisplay->setShowAnnotations(sbAnnotations->isChecked());
}

void TFrameECG::sbCalibratorClick() { ecgDisplay->setShowCalibrator(sbCalibrator->isChecked()); }

void TFrameECG::checkFilteredECG() {
    if (study == nullptr) return;
    // Switches the display between the filter's output and the study's own signal; the study
    // itself is not altered.
    ecgDisplay->setSignal(sbFilteredECG->isChecked() ? ecgFilter->getOutput() : study->signal);
}

void TFrameECG::ecgDisplaySelectBeat() {
    // Set before the callback, since listeners get the page and read the id from it.
    selectedBeatId = ecgDisplay->getSelectedBeatId();
    if (OnSelectBeat) OnSelectBeat(this);
}

void TFrameECG::ecgDisplayDblClick() {
    selectedBeatId = ecgDisplay->getSelectedBeatId();
    if (OnDblClickBeat) OnDblClickBeat(this);
}

void TFrameECG::ecgDisplayKeyDown(int key) {
    // The handler checks for itself whether editing is possible, so the key needs no check here.
    if (key == Qt::Key_Delete) ActionDeleteBeatExecute();
}

void TFrameECG::btSaveEventClick() {
    if (study == nullptr || study->events == nullptr) return;
    // The draft carries values both ways: it is filled from the strip, changed by the editor and
    // read back below.
    TEventDraft draft;
    draft.recordingStart = recordingStart;
    draft.recordingLength = wholeSeconds(recordingDuration());
    // The strip may start before the recording (an event centred on it);
    // the event editor takes no start before the recording's.
    draft.eventStart =
        recordingStart + std::max(0.0, ecgDisplay->getStartTime()) / kEcgSecondsPerDay;
    // Fractions are dropped, so a visible span of 8.7 s is offered as 8.
    draft.eventLength = wholeSeconds(ecgDisplay->getVisibleTime());
    draft.showInReport = true;
    draft.historyFolder = platform::databaseFolder();
    // Nothing has been added to the study yet, so a cancelled dialog leaves the event list
    // untouched.
    if (!reviewDialogs().editEvent(draft)) return;
    THolterEvent* event = study->events->addEvent();
    // Turns the editor's day value back into seconds from the recording start. With a start of
    // 45000.5, a strip at 5400 s was offered as 45000.5625, and 0.0625 of a day is 5400 s again.
    event->start = (draft.eventStart - recordingStart) * kEcgSecondsPerDay;
    event->duration = draft.eventLength;
    event->text = draft.eventText;
    event->inReport = draft.showInReport;
    // Saved before OnSaveEvent, so listeners are told of an event that is already complete and
    // stored.
    study->events->save();
    if (OnSaveEvent) OnSaveEvent(this);
}

void TFrameECG::PopupMenu1Popup() {
    // The two RR items are set before the early returns, so they are disabled too when nothing can
    // be edited.
    ActionDeleteRRUpdate();
    ActionRestoreRRUpdate();
    if (!editable()) {
        PopupMenu1->prepare({});
        return;
    }
    // Reads the beats through study, which is valid here because editable() has passed.
    const auto state = TStripBeatMenu::stateFor(*study->beats, ecgDisplay->getSelectedBeats(),
                                                ecgDisplay->getSelectedBeatId());
    PopupMenu1->prepare(state);
    // Without a selection there is nothing to reclassify, so the label submenus are not refilled.
    if (!state.anySelected) return;
    // Filled in index order, because the tag of a clicked item is the label's index and labelOf
    // turns it back into the text.
    std::vector<std::string> labels;
    for (int i = 0; i < study->classification->getLabelCount(); ++i)
        labels.push_back(study->classification->getLabel(i));
    PopupMenu1->refillLabels(labels, platform::guarded(this, &TFrameECG::miReclassifyClassClick),
                             platform::guarded(this, &TFrameECG::miReclassifyBeatClick));
}

// The edit handlers test this before touching study, beats or classification, so none of them
// checks the pointers one by one.
bool TFrameECG::editable() const {
    return study != nullptr && study->beats != nullptr && study->classification != nullptr;
}

// Needs editable() to hold; the classification is used unchecked.
std::string TFrameECG::labelOf(int tag) const { return study->classification->getLabel(tag); }

// A copy: the edits redraw the display, which owns the selection.
std::set<int> TFrameECG::selection() const { return ecgDisplay->getSelectedBeats(); }

void TFrameECG::miReclassifyClassClick(int tag) {
    if (!editable()) return;
    // A scope object, created after the check so that a refused edit shows no wait cursor; it
    // lasts until the handler returns.
    const platform::WaitCursor wait;
    // Takes the one selected beat, which stands for its class, whereas reclassifyBeats works on
    // the whole selection.
    stripEdits::reclassifyClass(*study, ecgDisplay->getSelectedBeatId(), labelOf(tag));
}

void TFrameECG::miReclassifyBeatClick(int tag) {
    if (!editable()) return;
    const platform::WaitCursor wait;
    stripEdits::reclassifyBeats(*study, selection(), labelOf(tag));
}

void TFrameECG::ActionDeleteBeatExecute() {
    if (!editable()) return;
    const platform::WaitCursor wait;
    // The argument is a copy of the set, so the deletion can redraw the display without changing
    // the set it is walking through.
    stripEdits::deleteBeats(*study, selection());
}

void TFrameECG::ActionUndeleteBeatExecute() {
    if (!editable()) return;
    const platform::WaitCursor wait;
    stripEdits::undeleteBeats(*study, selection());
}

void TFrameECG::ActionDeleteRRUpdate() {
    // The short circuit matters: beats is dereferenced only once editable() is true.
    PopupMenu1->ActionDeleteRR->setEnabled(
        editable() && stripEdits::canDeleteRR(*study->beats, ecgDisplay->getSelectedBeatId()));
}

void TFrameECG::ActionRestoreRRUpdate() {
    PopupMenu1->ActionRestoreRR->setEnabled(
        editable() && stripEdits::canRestoreRR(*study->beats, ecgDisplay->getSelectedBeatId()));
}

void TFrameECG::ActionDeleteRRExecute() {
    if (!editable()) return;
    const platform::WaitCursor wait;
    // An RR edit refers to a single beat, so it uses the selected id and not the selection set.
    study->deleteRR(ecgDisplay->getSelectedBeatId(), true);
}

void TFrameECG::ActionRestoreRRExecute() {
    if (!editable()) return;
    const platform::WaitCursor wait;
    study->restoreRR(ecgDisplay->getSelectedBeatId());
}

void TFrameECG::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    ecgDisplay->setFocus(Qt::OtherFocusReason);
}

bool TFrameECG::eventFilter(QObject* watched, QEvent* event) {
    // An event filter runs before the display handles the event, so the beat reported is the one
    // already selected at that moment.
    if (watched == ecgDisplay && event->type() == QEvent::MouseButtonDblClick) ecgDisplayDblClick();
    // Passes the event on to the base class, so the double click is observed here and not
    // swallowed.
    return QWidget::eventFilter(watched, event);
}
