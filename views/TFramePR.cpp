/*
 * Builds rows of paired graphics over the study's "PR" results, a histogram and a per-minute trend
 * for each channel. setStudy makes the graphics that are missing and attaches a result to each
 * one. updateGraphics then refreshes those same objects and creates nothing. Two arrays indexed by
 * channel hold the pairs.
 */
#include "views/TFramePR.h"

#include <QScrollArea>
#include <QVBoxLayout>

#include "components/THistogramGraphic.h"
#include "components/TTrendGraphic.h"
#include "platform/qt/windows/WidgetTranslation.h"
#include "views/ResultTrends.h"
#include "views/TGraphRows.h"
#include "views/TranslatedPattern.h"

namespace {

constexpr int kGrey = 0x808080;
constexpr int kRow = 200;

}  // namespace

TFramePR::TFramePR(QWidget* parent) : TResultGraphicsPage(parent) {
    // rows is null until this call sets it; both factories below place their graphics in it.
    scrollBox = rowsScrollBox(this, rows);
    pageLayout->addWidget(scrollBox, 1);
    platform::translateWidgetTree(this);
}

void TFramePR::setStudy(THolterStudy* newStudy) {
    if (!bindStudy(newStudy)) return;
    for (int i = 0; i < channelCount(); ++i) {
        auto& histogram = prHistograms[static_cast<std::size_t>(i)];
        // A slot is filled once, so a later study reuses the widget and just gets another result
        // attached.
        if (histogram == nullptr) histogram = newHistogram(i);
        attach(*histogram, channelTrend(*study, "PR", "PR_TREND", i));
    }
    for (int i = 0; i < channelCount(); ++i) {
        auto& trend = prTrends[static_cast<std::size_t>(i)];
        if (trend == nullptr) trend = newPRTrend(i);
        attach(*trend, channelTrend(*study, "PR", "PR_TREND_PER_MINUTE", i));
    }
}

THistogramGraphic* TFramePR::newHistogram(int channel) {
    auto* histogram = new THistogramGraphic(rows);
    // Channel 2 gets y = 200 * 2 = 400. Its trend takes the same y and starts at x = 200, right
    // beside the histogram.
    rows->place(histogram, QRect(0, kRow * channel, kRow, kRow));
    histogram->setColor(kGrey);
    histogram->setMinValue(0.0);
    histogram->setMaxValue(0.3);
    // The range 0.0 to 0.3 in steps of 0.01 gives 30 bins, and the scale interval of 0.05 spans
    // five of them.
    histogram->setBinSize(0.01);
    histogram->setNumberFormat("0.00");
    histogram->setScaleInterval(0.05);
    histogram->setTitle(fillTranslatedPrintf("Distribución PR %d hs. - %s",
                                             {std::to_string(hours), channelName(channel)}));
    return histogram;
}

TTrendGraphic* TFramePR::newPRTrend(int channel) {
    TTrendGraphic* trend =
        newTrend(rows, {0.0, 0.3, 0.05, kGrey, TrendStyle::gsLine, "0.00"},
                 fillTranslatedPrintf("Tendencia PR %d hs. (promedio por minuto) - %s",
                                      {std::to_string(hours), channelName(channel)}));
    rows->placeStretched(trend, QRect(kRow, kRow * channel, 0, kRow), 20);
    return trend;
}

void TFramePR::updateGraphics() {
    for (int i = 0; i < channelCount(); ++i) {
        refresh(prHistograms[static_cast<std::size_t>(i)]);
        refresh(prTrends[static_cast<std::size_t>(i)]);
    }
}
