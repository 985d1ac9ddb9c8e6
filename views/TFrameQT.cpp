/*
 * Builds two matching sets of graphics, one over "QT_TREND" and one over "QTC_TREND", and shows
 * one at a time. setStudy describes each set as a GraphSet and hands it to bindSet, which makes
 * what is missing and binds the data; both sets share one "RR_TREND" result. Plots read through
 * source objects held in plotValues, while trends are attached to the results directly.
 * updateGraphics refreshes both sets, so the hidden one is current when its button is pressed.
 */
#include "views/TFrameQT.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "components/TPlotGraphic.h"
#include "components/TTrendGraphic.h"
#include "platform/qt/windows/WidgetTranslation.h"
#include "views/ResultTrends.h"
#include "views/TGraphRows.h"
#include "views/TQTvsRRPlotGraphicValues.h"
#include "views/TranslatedPattern.h"

namespace {

constexpr int kQTGrey = 0x808080;
constexpr int kPlotSize = 240;
constexpr int kQTTrendHeight = 180;

}  // namespace

TFrameQT::TFrameQT(QWidget* parent) : TResultGraphicsPage(parent) {
    auto* body = new QHBoxLayout;
    body->setSpacing(0);
    body->addWidget(buildButtons());
    auto* panelRight = new QWidget(this);
    auto* place = new QGridLayout(panelRight);
    place->setContentsMargins(0, 0, 0, 0);
    scrollBoxQT = rowsScrollBox(panelRight, rowsQT);
    scrollBoxQTc = rowsScrollBox(panelRight, rowsQTc);
    // Both boxes occupy the same grid cell, so the click handlers must show one and hide the
    // other.
    place->addWidget(scrollBoxQT, 0, 0);
    place->addWidget(scrollBoxQTc, 0, 0);
    body->addWidget(panelRight, 1);
    pageLayout->addLayout(body, 1);
    platform::translateWidgetTree(this);
}

// Defined here because destroying plotValues needs the complete TQTvsRRPlotGraphicValues, which
// the header only declares.
TFrameQT::~TFrameQT() = default;

QWidget* TFrameQT::buildButtons() {
    auto* panel = new QWidget(this);
    panel->setFixedWidth(153);
    auto* group = new QButtonGroup(panel);
    btGraphicsQT = addButton(panel, "Gráficos QT", 0, &TFrameQT::btGraphicsQTClick);
    btGraphicsQTc = addButton(panel, "Gráficos QTc", 40, &TFrameQT::btGraphicsQTcClick);
    // A QButtonGroup is exclusive by default, so checking one button releases the other.
    group->addButton(btGraphicsQT);
    group->addButton(btGraphicsQTc);
    return panel;
}

QToolButton* TFrameQT::addButton(QWidget* panel, const char* caption, int top,
                                 void (TFrameQT::*handler)()) {
    auto* button = new QToolButton(panel);
    button->setText(QString::fromUtf8(caption));
    button->setCheckable(true);
    button->setAutoRaise(true);
    button->setGeometry(0, top, 153, 40);
    connect(button, &QToolButton::clicked, this, [this, handler] { (this->*handler)(); });
    return button;
}

void TFrameQT::setStudy(THolterStudy* newStudy) {
    if (!bindStudy(newStudy)) return;
    const TTrend* rr = resultTrend(*study, "QT", "RR_TREND");
    bindSet({rowsQT, qtPlots, qtTrends, rrTrendQT, "QT_TREND", "QT vs. RR - %s",
             "Tendencia QT %d hs. - %s"},
            rr);
    bindSet({rowsQTc, qtcPlots, qtcTrends, rrTrendQTc, "QTC_TREND", "QTc vs. RR - %s",
             "Tendencia QTc %d hs. - %s"},
            rr);
    updateGraphics();
    // setChecked does not emit clicked, so the handler is called directly to bring the QT set up.
    btGraphicsQT->setChecked(true);
    btGraphicsQTClick();
}

// The set carries references to the page's own arrays and RR pointer, so a graphic made here is
// stored in the page and found again on the next call.
void TFrameQT::bindSet(const GraphSet& set, const TTrend* rr) {
    const int n = channelCount();
    for (int i = 0; i < n; ++i) {
        auto& plot = set.plots[static_cast<std::size_t>(i)];
        if (plot == nullptr) plot = newPlot(set.rows, i, set.plotTitle);
        // The plot gets a raw pointer, so the page must keep the source alive. Growing the vector
        // moves the unique_ptrs but not the sources they own, so pointers given out earlier stay
        // valid.
        plotValues.push_back(std::make_unique<TQTvsRRPlotGraphicValues>(
            channelTrend(*study, "QT", set.result, i), rr));
        plot->setValues(plotValues.back().get());
    }
    for (int i = 0; i < n; ++i) {
        auto& trend = set.trends[static_cast<std::size_t>(i)];
        if (trend == nullptr) {
            trend = newRowTrend(
                set.rows, i, 0.8,
                fillTranslatedPrintf(set.trendTitle, {std::to_string(hours), channelName(i)}));
        }
        attach(*trend, channelTrend(*study, "QT", set.result, i));
    }
    // The RR trend takes row n, below the channel trends. With 3 channels it starts at y = 180 * 3
    // = 540 and ends at 720, level with the bottom of three plots of 240.
    if (set.rrTrend == nullptr) {
        set.rrTrend = newRowTrend(
            set.rows, n, 2.0,
            fillTranslatedPrintf("Tendencia RR normal %d hs.", {std::to_string(hours)}));
    }
    attach(*set.rrTrend, rr);
}

TPlotGraphic* TFrameQT::newPlot(TGraphRows* rows, int channel, const char* title) {
    auto* plot = new TPlotGraphic(rows);
    rows->place(plot, QRect(0, kPlotSize * channel, kPlotSize, kPlotSize));
    plot->setColor(kQTGrey);
    // Both axes have the same range and step, so equal distances along x and y stand for equal
    // values.
    plot->setXValueLimits(0.0, 2.0);
    plot->setYValueLimits(0.0, 2.0);
    plot->setScaleInterval(0.1, 0.1);
    plot->setTitle(fillTranslatedPrintf(title, {channelName(channel)}));
    return plot;
}

TTrendGraphic* TFrameQT::newRowTrend(TGraphRows* rows, int row, double maximum,
                                     const std::string& title) {
    TTrendGraphic* trend = newTrend(rows, {0.0, maximum, 0.1, kQTGrey}, title);
    rows->placeStretched(trend, QRect(kPlotSize, kQTTrendHeight * row, 0, kQTTrendHeight), 20);
    return trend;
}

void TFrameQT::updateGraphics() {
    for (std::size_t i = 0; i < static_cast<std::size_t>(channelCount()); ++i) {
        refresh(qtPlots[i]);
        refresh(qtTrends[i]);
        refresh(qtcPlots[i]);
        refresh(qtcTrends[i]);
    }
    refresh(rrTrendQT);
    refresh(rrTrendQTc);
}

void TFrameQT::btGraphicsQTClick() {
    scrollBoxQT->show();
    scrollBoxQTc->hide();
}

void TFrameQT::btGraphicsQTcClick() {
    scrollBoxQT->hide();
    scrollBoxQTc->show();
}
