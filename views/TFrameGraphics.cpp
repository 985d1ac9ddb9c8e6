#include "views/TFrameGraphics.h"

#include <QScrollArea>
#include <QSplitter>
#include <QVBoxLayout>

#include "components/THistogramGraphic.h"
#include "components/TTrendGraphic.h"
#include "platform/Translation.h"
#include "platform/qt/WidgetTranslation.h"
#include "views/ResultTrends.h"
#include "views/TranslatedFormat.h"

namespace {

// Colours 0x00BBGGRR.
constexpr int kBlue = 0xFF0000;
constexpr int kTeal = 0x808000;
constexpr int kRed = 0x0000FF;
constexpr int kMaroon = 0x000080;
constexpr int kGreen = 0x008000;

constexpr int kTrendHeight = 200;
constexpr int kHistogramHeight = 150;

// A scroll box whose graphics stack downwards, each as wide as the box.
QScrollArea* stackedScrollBox(QWidget* parent, QVBoxLayout*& column) {
    auto* box = new QScrollArea(parent);
    box->setWidgetResizable(true);
    box->setFrameShape(QFrame::StyledPanel);
    auto* content = new QWidget(box);
    column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addStretch(1);
    box->setWidget(content);
    return box;
}

}  // namespace

TFrameGraphics::TFrameGraphics(QWidget* parent) : TResultGraphicsPage(parent) {
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    auto* toolBar = new QWidget(this);
    toolBar->setFixedHeight(29);
    page->addWidget(toolBar);
    splitter = new QSplitter(Qt::Horizontal, this);
    panelHistograms = stackedScrollBox(splitter, histogramColumn);
    panelTrends = stackedScrollBox(splitter, trendColumn);
    splitter->addWidget(panelHistograms);
    splitter->addWidget(panelTrends);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({185, 423});
    page->addWidget(splitter, 1);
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
    if (heartRateTrend != nullptr) return;
    heartRateTrend = addTrend(
        {0, 200, 10.0, kBlue},
        translatedFormat("Frecuencia cardíaca - tendencia %d hs.", {std::to_string(hours)}),
        resultTrend(*study, "HEART_RATE", "BPM_TREND"));
}

void TFrameGraphics::createRRHistogram() {
    if (rrHistogram != nullptr) return;
    rrHistogram =
        addHistogram(resultTrend(*study, "HEART_RATE", "RR_TREND"), 0, 2.0, 0.01, kTeal,
                     translatedFormat("Intervalo RR - distribución %dhs", {std::to_string(hours)}));
}

void TFrameGraphics::createRRAverageTrend() {
    if (rrAverageTrend != nullptr) return;
    rrAverageTrend = addTrend(
        {0, 2.0, 0.1, kTeal},
        translatedFormat("Intervalo RR promedio - tendencia %dhs", {std::to_string(hours)}),
        resultTrend(*study, "HEART_RATE", "RR_AVG_TREND"));
}

void TFrameGraphics::createPVCTrend() {
    if (pvcTrend != nullptr) return;
    pvcTrend = addTrend({0, 25.0, 5.0, kRed, TrendStyle::gsBar},
                        platform::translate("Cantidad de eventos ventriculares por minuto"),
                        resultTrend(*study, "PVC", "EVENTS_PER_MINUTE"));
}

void TFrameGraphics::createPSVCTrend() {
    if (psvcTrend != nullptr) return;
    psvcTrend = addTrend({0, 25.0, 5.0, kMaroon, TrendStyle::gsBar},
                         platform::translate("Cantidad de eventos supra ventriculares por minuto"),
                         resultTrend(*study, "PSVC", "EVENTS_PER_MINUTE"));
}

void TFrameGraphics::createSTHistogram(int channel) {
    auto& histogram = stHistograms[static_cast<std::size_t>(channel)];
    if (histogram != nullptr) return;
    histogram =
        addHistogram(channelTrend(*study, "ST", "STLEVEL_TREND", channel), -2.5, 2.5, 0.3, kGreen,
                     translatedFormat("Desnivel ST - distribución %dhs - %s",
                                      {std::to_string(hours), channelName(channel)}));
}

void TFrameGraphics::createSTTrend(int channel) {
    auto& trend = stTrends[static_cast<std::size_t>(channel)];
    if (trend != nullptr) return;
    trend = addTrend({-2.5, 2.5, 0.1, kGreen, TrendStyle::gsBar},
                     platform::translate("Desnivel ST por minuto") + " - " + channelName(channel),
                     channelTrend(*study, "ST", "STLEVEL_PER_MINUTE", channel));
}

TTrendGraphic* TFrameGraphics::addTrend(const TrendLook& look, const std::string& title,
                                        const TTrend* trend) {
    TTrendGraphic* graphic = newTrend(panelTrends->widget(), look, title);
    attach(*graphic, trend);
    graphic->setFixedHeight(kTrendHeight);
    trendColumn->insertWidget(trendColumn->count() - 1, graphic);
    return graphic;
}

THistogramGraphic* TFrameGraphics::addHistogram(const TTrend* trend, double minimum, double maximum,
                                                double binSize, int color,
                                                const std::string& title) {
    auto* graphic = new THistogramGraphic(panelHistograms->widget());
    graphic->setMinValue(minimum);
    graphic->setMaxValue(maximum);
    graphic->setBinSize(binSize);
    attach(*graphic, trend);
    graphic->setTitle(title);
    graphic->setColor(color);
    graphic->setFixedHeight(kHistogramHeight);
    histogramColumn->insertWidget(histogramColumn->count() - 1, graphic);
    return graphic;
}
