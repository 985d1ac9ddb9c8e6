/*
 * Gives result pages their shared study binding, graphic set-up and event handling. bindStudy has
 * to succeed before attach, because the adapters and time axes take the recording start and hour
 * count it stores. After that the observer calls the page's updateGraphics when results change,
 * and the refresh helpers redraw from the adapters already attached. Clicks on a trend come back
 * to the page, which resets the trend or publishes the picked time.
 */
#include "views/TResultGraphicsPage.h"

#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "components/THistogramGraphic.h"
#include "components/THistogramGraphicValues.h"
#include "components/TTrendGraphic.h"
#include "components/TTrendGraphicValues.h"
#include "model/TChannel.h"
#include "model/THolterStudy.h"
#include "model/TSignal.h"
#include "views/RecordingStartValue.h"
#include "views/StudyObserving.h"
#include "views/TGraphRows.h"

namespace {

constexpr double kHalfHour = 1.0 / 48;  // days

}  // namespace

TResultGraphicsPage::TResultGraphicsPage(QWidget* parent)
    : QWidget(parent), pageLayout(new QVBoxLayout(this)) {
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->setSpacing(0);
    auto* toolBar = new QWidget(this);
    toolBar->setFixedHeight(29);
    pageLayout->addWidget(toolBar);
}

QScrollArea* TResultGraphicsPage::rowsScrollBox(QWidget* parent, TGraphRows*& rows) {
    auto* box = new QScrollArea(parent);
    // The box sizes the rows to its own width, which triggers the resize that stretches them;
    // their minimum height still makes it scroll.
    box->setWidgetResizable(true);
    rows = new TGraphRows(box);
    box->setWidget(rows);
    return box;
}

// The study holds a pointer to the observer member, so it must be withdrawn before the page's
// members go.
TResultGraphicsPage::~TResultGraphicsPage() { detachStudy(); }

void TResultGraphicsPage::detachStudy() { stopObserving(study, &observer); }

bool TResultGraphicsPage::bindStudy(THolterStudy* newStudy) {
    // Parsed before anything changes, so on failure the page keeps observing its earlier study.
    // newStudy must not be null.
    const auto start = parseRecordingStart(newStudy->recordingDateTime);
    if (!start) return false;
    detachStudy();
    study = newStudy;
    study->addObserver(&observer);
    recordingStart = *start;
    // Read once per binding; the time axes keep this span until attach runs again.
    hours = study->beatHours();
    return true;
}

TTrendGraphic* TResultGraphicsPage::newTrend(QWidget* parent, const TrendLook& look,
                                             const std::string& title) {
    auto* trend = new TTrendGraphic(parent);
    trend->setStyle(look.style);
    trend->setValueLimits(look.minimum, look.maximum);
    trend->setScaleInterval(kHalfHour, look.valueTick);
    trend->setNumberFormat(look.numberFormat);
    trend->setColor(look.color);
    trend->setTitle(title);
    connect(trend, &TTrendGraphic::dblClick, this, [this, trend] { trendDblClick(trend); });
    connect(trend, &TTrendGraphic::selectTime, this, [this, trend] { trendSelectTime(trend); });
    return trend;
}

void TResultGraphicsPage::attach(TTrendGraphic& graphic, const TTrend* trend) {
    // Attaching again adds an adapter and keeps the earlier one until the page goes. The graphic
    // holds a raw pointer, which stays valid as the vector grows because the adapters live on the
    // heap.
    trendValues.push_back(std::make_unique<TTrendGraphicValues>(trend, recordingStart));
    graphic.setValues(trendValues.back().get());
    // Date-time values count days, so 36 hours span 1.5.
    graphic.setTimeLimits(recordingStart, recordingStart + hours / 24.0);
    graphic.updateGraphic();  // setValues drew it over the samples' own span
}

void TResultGraphicsPage::attach(THistogramGraphic& graphic, const TTrend* trend) {
    histogramValues.push_back(std::make_unique<THistogramGraphicValues>(trend, recordingStart));
    graphic.setValues(histogramValues.back().get());
}

std::string TResultGraphicsPage::channelName(int channel) const {
    // Needs a bound study with a signal, and a channel below channelCount().
    return study->signal->getChannel(channel)->getName();
}

int TResultGraphicsPage::channelCount() const {
    return study != nullptr && study->signal != nullptr
               ? std::min(study->signal->getChannelCount(), 4)
               : 0;
}

void TResultGraphicsPage::trendDblClick(QObject* sender) {
    if (auto* trend = qobject_cast<TTrendGraphic*>(sender)) trend->reset();
}

void TResultGraphicsPage::trendSelectTime(QObject* sender) {
    auto* trend = qobject_cast<TTrendGraphic*>(sender);
    if (trend == nullptr) return;
    // Set before the event, whose handler receives the page and can read it there.
    selectedTime = trend->selectedTime();
    if (OnSelectTime) OnSelectTime(this);
}

void TResultGraphicsPage::refresh(THistogramGraphic* histogram) {
    if (histogram == nullptr) return;
    histogram->recalculate();
    histogram->updateGraphic();
}

void TResultGraphicsPage::refresh(TGraphPanel* graphic) {
    if (graphic != nullptr) graphic->updateGraphic();
}
