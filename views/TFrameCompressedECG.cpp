/*
 * Runs a page that shows a whole recording as stacked ECG lines and passes the tool bar choices on
 * to the display. The constructor builds the widgets without a study; setStudy later supplies the
 * signal, the start time and the pacemaker finder. From then on beat edits reach the page through
 * an observer that redraws the display, and a picked beat travels the other way, from the display
 * into selectedBeatId and on to OnSelectBeat. The display works with objects the page owns, so
 * teardown order matters.
 */
#include "views/TFrameCompressedECG.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include "components/TCompressedEcgDisplay.h"
#include "model/THolterStudy.h"
#include "model/TPacemakerFinder.h"
#include "model/TSignal.h"
#include "platform/numbers/NumberText.h"
#include "platform/qt/guard/SlotGuard.h"
#include "platform/qt/windows/WidgetTranslation.h"
#include "platform/qtcore/QtText.h"
#include "views/EcgPageParts.h"
#include "views/RecordingStartValue.h"
#include "views/StudyObserving.h"
#include "views/TBeatsChangedObserver.h"
#include "views/TChannelButtons.h"
#include "views/TJumpToTimeBox.h"

namespace {

// A point-decimal number; "1." reads as 1, text that is no number as 0.
double pointNumber(const QString& text) {
    std::string digits = qtText::toStdString(text);
    // While "1.5" is being typed the text passes through "1."; dropping one trailing point keeps
    // that step a valid 1 instead of handing the parser a dangling point.
    if (!digits.empty() && digits.back() == '.') digits.pop_back();
    return platform::parseDouble(digits).value_or(0.0);
}

}  // namespace

TFrameCompressedECG::TFrameCompressedECG(QWidget* parent, THolterDatabase* settings)
    : QWidget(parent), settings(settings) {
    // Created before the tool bar, because the channel buttons and the jump box are built around
    // this pointer.
    ecgDisplay = new TCompressedEcgDisplay(this);
    connect(ecgDisplay, &TCompressedEcgDisplay::selectBeat, this,
            platform::guarded(this, &TFrameCompressedECG::ecgDisplaySelectBeat));
    buildToolBar();
    platform::translateWidgetTree(this);
}

// The display draws with the pacemaker finder (and the strip with the
// filtered signal), which die with the frame's members before the child
// widgets would: it goes first.
TFrameCompressedECG::~TFrameCompressedECG() {
    // Observing ends first: the observer's callback calls into the display that the next statement
    // deletes.
    detachStudy();
    delete ecgDisplay;
}

void TFrameCompressedECG::buildToolBar() {
    auto* bar = new QWidget(this);
    channelButtons = makeChannelButtons(bar, ecgDisplay);
    QHBoxLayout* row = toolBarRow(bar, channelButtons);
    // The duration is handed over as a callable because no study is bound while the tool bar is
    // built; until then it yields 0.
    jumpToTime = makeJumpBox(
        bar, ecgDisplay, [this] { return study != nullptr ? study->signal->getDuration() : 0.0; },
        recordingStart);
    row->addWidget(jumpToTime);
    cbLines = addChoice(*row, "Lineas", {"5", "6", "8", "10"});
    cbSecsLine = addChoice(*row, "Segs/linea", {"10", "15", "20", "30"});
    cbHeightFactor = addChoice(*row, "Factor de amplitud", {"0.5", "1.0", "1.5", "2.0", "2.5"});
    cbHeightFactor->setEditable(true);
    cbHeightFactor->setCurrentIndex(-1);
    row->addStretch(1);
    // Connected only after addChoice has filled the boxes and cleared their index, so none of that
    // setup runs a handler.
    connect(cbLines, &QComboBox::currentIndexChanged, this,
            platform::guarded(this, &TFrameCompressedECG::cbLinesChange));
    connect(cbSecsLine, &QComboBox::currentIndexChanged, this,
            platform::guarded(this, &TFrameCompressedECG::cbSecsLineChange));
    // For an editable box this signal covers both typed text and a picked item, so one handler
    // serves both.
    connect(cbHeightFactor, &QComboBox::editTextChanged, this,
            platform::guarded(this, &TFrameCompressedECG::cbHeightFactorChange));
    stackPage(this, bar, ecgDisplay, *channelButtons);
}

QComboBox* TFrameCompressedECG::addChoice(QHBoxLayout& row, const char* caption,
                                          const QStringList& items) {
    row.addWidget(new QLabel(QString::fromUtf8(caption), this));
    auto* box = new QComboBox(this);
    box->addItems(items);
    box->setCurrentIndex(-1);  // empty until chosen: the display's defaults hold
    platform::keepUntranslated(box);
    row.addWidget(box);
    return box;
}

void TFrameCompressedECG::setStudy(THolterStudy* newStudy) {
    // newStudy is dereferenced at once, so it must not be null. On an early return no member has
    // changed yet.
    const auto start = parseRecordingStart(newStudy->recordingDateTime);
    if (!start || newStudy->signal == nullptr) return;
    study = newStudy;
    recordingStart = *start;
    // The page owns the observer and the study gets only a raw pointer, so detachStudy has to run
    // while both are alive.
    observer = std::make_unique<TBeatsChangedObserver>([this] { ecgDisplay->updateGraphic(); });
    study->addObserver(observer.get());
    // Stored in the member first, since the display receives just the raw pointer.
    pacemakerFinder = makePacemakerFinder(study->signal);
    bindStudyDisplay(*ecgDisplay, *study, pacemakerFinder.get(), recordingStart, settings);
    channelButtons->setChannelCount(study->signal->getChannelCount());
}

void TFrameCompressedECG::detachStudy() { stopObserving(study, observer.get()); }

void TFrameCompressedECG::cbLinesChange() {
    ecgDisplay->setLineCount(platform::leadingInt(qtText::toStdString(cbLines->currentText())));
}

void TFrameCompressedECG::cbSecsLineChange() {
    ecgDisplay->setLineLength(platform::leadingInt(qtText::toStdString(cbSecsLine->currentText())));
}

void TFrameCompressedECG::cbHeightFactorChange() {
    // Typing "10" first applies 1, then leaves it in place, because 10 is outside the open range;
    // a lone "0" is skipped the same way.
    const double factor = pointNumber(cbHeightFactor->currentText());
    if (study == nullptr || factor <= 0.0 || factor >= 10.0) return;
    for (int channel = 0; channel < study->signal->getChannelCount(); ++channel)
        ecgDisplay->setChannelHeight(channel, factor);
    // One redraw after the loop, once every channel has the new factor.
    ecgDisplay->updateGraphic();
}

void TFrameCompressedECG::ecgDisplaySelectBeat() {
    // Stored before the callback, which passes just the sender; listeners read the id from the
    // page.
    selectedBeatId = ecgDisplay->getSelectedBeatId();
    if (OnSelectBeat) OnSelectBeat(this);
}
