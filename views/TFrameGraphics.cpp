/*
 * Fills a two-column page, histograms on the left and trends on the right, each column a scroll
 * box in one splitter. The constructor makes only the empty columns. setStudy then runs one create
 * method per graphic; these end in bindTrend or bindHistogram, which make the graphic the first
 * time and attach the study's trend on every call. updateGraphics refreshes what is already bound,
 * so setStudy has to come first.
 */
#include "views/TFrameGraphics.h"

#include <QFontMetrics>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QVBoxLayout>
#include <algorithm>

#include "components/THistogramGraphic.h"
#include "components/TTrendGraphic.h"
#include "platform/qt/windows/WidgetTranslation.h"
#include "platform/text/Translation.h"
#include "views/ResultTrends.h"
#include "views/TGraphRows.h"
#include "views/TranslatedPattern.h"

namespace {

// Colours 0x00BBGGRR.
constexpr int kGraphBlue = 0xFF0000;
constexpr int kTeal = 0x808000;
// With red in the low byte, 0x0000FF is pure red here, whereas a Qt RGB value would read it as
// blue.
constexpr int kGraphRed = 0x0000FF;
constexpr int kGraphMaroon = 0x000080;
constexpr int kGraphGreen = 0x008000;

constexpr int kTrendHeight = 200;
constexpr int kHistogramHeight = 150;
// Both the trends' opening width and the least width they are given when the histograms' column is
// widened.
constexpr int kTrendsWidth = 423;

}  // namespace

TFrameGraphics::TFrameGraphics(QWidget* parent) : TResultGraphicsPage(parent) {
    splitter = new QSplitter(Qt::Horizontal, this);
    panelHistograms = rowsScrollBox(splitter, histogramRows);
    panelTrends = rowsScrollBox(splitter, trendRows);
    splitter->addWidget(panelHistograms);
    splitter->addWidget(panelTrends);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({185, kTrendsWidth});
    pageLayout->addWidget(splitter, 1);
    // No graphic exists yet at this point, so each title is translated when its graphic is made.
    platform::translateWidgetTree(this);
}

void TFrameGraphics::setStudy(THolterStudy* newStudy) {
    if (!bindStudy(newStudy)) return;
    createHeartRateTrend();
    createRRHistogram();
    createRRAverageTrend();
    createPVCTrend();
    createPSVCTrend();
    for (int c = 0; c < channelCount(); ++c) {
        createSTHistogram(c);
        createSTTrend(c);
    }
    // Last, because it measures the titles of the histograms made above.
    widenHistogramsForTitles();
}

// Moves the splitter only to make the histograms wider, never narrower. With a widest title of 210
// pixels and a scroll bar of 17, wanted is 210 + 16 + 17 = 243. From sizes of 185 and 423 the
// total is 608, which would leave the trends 365, and the floor raises that to 423.
void TFrameGraphics::widenHistogramsForTitles() {
    const QFontMetrics metrics(font());
    int widest = 0;
    for (const THistogramGraphic* histogram : histogramRows->findChildren<THistogramGraphic*>())
        widest = std::max(widest,
                          metrics.horizontalAdvance(QString::fromStdString(histogram->getTitle())));
    // The title's own margins on the panel, the panel's frame, the scroll bar.
    const int wanted = widest + 16 + panelHistograms->verticalScrollBar()->sizeHint().width();
    QList<int> sizes = splitter->sizes();
    if (sizes.size() != 2 || sizes[0] >= wanted) return;
    // A splitter not laid out yet reports no sizes: the trends keep their
    // designed width then.
    const int total = sizes[0] + sizes[1];
    // Before layout the total is 0 and total - wanted is negative, so std::max is what keeps the
    // second size usable.
    splitter->setSizes({wanted, std::max(total - wanted, kTrendsWidth)});
}

void TFrameGraphics::updateGraphics() {
    refresh(heartRateTrend);
    refresh(rrHistogram);
    refresh(rrAverageTrend);
    refresh(pvcTrend);
    refresh(psvcTrend);
    for (int c = 0; c < channelCount(); ++c) {
        refresh(stHistograms[static_cast<std::size_t>(c)]);
        refresh(stTrends[static_cast<std::size_t>(c)]);
    }
}

void TFrameGraphics::createHeartRateTrend() {
    bindTrend(
        heartRateTrend, {0, 200, 10.0, kGraphBlue},
        fillTranslatedPrintf("Frecuencia cardíaca - tendencia %d hs.", {std::to_string(hours)}),
        resultTrend(*study, "HEART_RATE", "BPM_TREND"));
}

void TFrameGraphics::createRRHistogram() {
    bindHistogram(rrHistogram, {0, 2.0, 0.01, kTeal},
                  fillTranslatedPrintf("Intervalo RR - distribución %dhs", {std::to_string(hours)}),
                  resultTrend(*study, "HEART_RATE", "RR_TREND"));
}

void TFrameGraphics::createRRAverageTrend() {
    bindTrend(
        rrAverageTrend, {0, 2.0, 0.1, kTeal},
        fillTranslatedPrintf("Intervalo RR promedio - tendencia %dhs", {std::to_string(hours)}),
        resultTrend(*study, "HEART_RATE", "RR_AVG_TREND"));
}

void TFrameGraphics::createPVCTrend() {
    bindTrend(pvcTrend, {0, 25.0, 5.0, kGraphRed, TrendStyle::gsBar},
              platform::translate("Cantidad de eventos ventriculares por minuto"),
              resultTrend(*study, "PVC", "EVENTS_PER_MINUTE"));
}

void TFrameGraphics::createPSVCTrend() {
    bindTrend(psvcTrend, {0, 25.0, 5.0, kGraphMaroon, TrendStyle::gsBar},
              platform::translate("Cantidad de eventos supra ventriculares por minuto"),
              resultTrend(*study, "PSVC", "EVENTS_PER_MINUTE"));
}

// channel indexes the array, so it must be one that channelCount covers. The range is symmetric
// about zero to hold levels of either sign.
void TFrameGraphics::createSTHistogram(int channel) {
    bindHistogram(stHistograms[static_cast<std::size_t>(channel)], {-2.5, 2.5, 0.3, kGraphGreen},
                  fillTranslatedPrintf("Desnivel ST - distribución %dhs - %s",
                                       {std::to_string(hours), channelName(channel)}),
                  channelTrend(*study, "ST", "STLEVEL_TREND", channel));
}

void TFrameGraphics::createSTTrend(int channel) {
    bindTrend(stTrends[static_cast<std::size_t>(channel)],
              {-2.5, 2.5, 0.1, kGraphGreen, TrendStyle::gsBar},
              platform::translate("Desnivel ST por minuto") + " - " + channelName(channel),
              channelTrend(*study, "ST", "STLEVEL_PER_MINUTE", channel));
}

// graphic refers to the member pointer itself, so the first call stores the new widget there.
// Later calls find it set, pass over look and title, and only attach the trend.
void TFrameGraphics::bindTrend(TTrendGraphic*& graphic, const TrendLook& look,
                               const std::string& title, const TTrend* trend) {
    if (graphic == nullptr) {
        graphic = newTrend(trendRows, look, title);
        trendRows->stack(graphic, kTrendHeight);
    }
    attach(*graphic, trend);
}

void TFrameGraphics::bindHistogram(THistogramGraphic*& graphic, const HistogramLook& look,
                                   const std::string& title, const TTrend* trend) {
    if (graphic == nullptr) {
        graphic = new THistogramGraphic(histogramRows);
        graphic->setMinValue(look.minimum);
        graphic->setMaxValue(look.maximum);
        graphic->setBinSize(look.binSize);
        graphic->setTitle(title);
        graphic->setToolTip(QString::fromStdString(title));  // the narrow column cuts it
        graphic->setColor(look.color);
        histogramRows->stack(graphic, kHistogramHeight);
    }
    attach(*graphic, trend);
}
