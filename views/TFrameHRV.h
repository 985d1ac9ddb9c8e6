#pragma once

#include <memory>

#include "views/HRVResults.h"
#include "views/TResultGraphicsPage.h"

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QScrollArea;
class QTreeWidget;
class TPlot3DGraphic;
class TPlotGraphic;
class TLorenzPlotGraphicValues;
class TPSDPlotGraphicValues;
class TPSDPlot3DGraphicValues;

// The heart-rate variability page (view "hrv"): the summary of the whole
// recording and a risk scale marked by its SDNN on the left; on the right one
// of four views chosen by exclusive buttons: the time-domain hourly table,
// the time-domain graphics, the frequency-domain hourly table and the
// frequency-domain graphics. The graphics are made once and read the "HRV"
// results through sources the page owns; every analysis run refreshes all
// four views. A missing analysis or result shows "-" and empty graphics.
class TFrameHRV : public TResultGraphicsPage {
public:
    explicit TFrameHRV(QWidget* parent = nullptr);
    ~TFrameHRV() override;

    void setStudy(THolterStudy* study) override;
    void updateGraphics() override { updateResults(); }
    // The summary, the time graphics and table, then the frequency ones.
    void updateResults();

    // Each shows its view and hides the other three.
    void btTableTimeClick();
    void btGraphicsTimeClick();
    void btTableFreqClick();
    void btGraphicsFreqClick();

    QLabel* lbSDNN = nullptr;
    QLabel* lbSDNN_IDX = nullptr;
    QLabel* lbSDANN_IDX = nullptr;
    QLabel* lbRMSSD = nullptr;
    QLabel* lbPNN50 = nullptr;
    QLabel* lbHRV_INDEX = nullptr;
    QLabel* lbTINN_INDEX = nullptr;
    QLabel* stLow = nullptr;
    QLabel* stMedium = nullptr;
    QLabel* stHigh = nullptr;
    QAbstractButton* btTableTime = nullptr;
    QAbstractButton* btGraphicsTime = nullptr;
    QAbstractButton* btTableFreq = nullptr;
    QAbstractButton* btGraphicsFreq = nullptr;

    QScrollArea* scrollBoxRiskHRV = nullptr;
    QWidget* panelRight = nullptr;
    QTreeWidget* tableTime = nullptr;
    QTreeWidget* tableFreq = nullptr;
    QScrollArea* scrollBoxTime = nullptr;
    QScrollArea* scrollBoxFreq = nullptr;

    THistogramGraphic* histogramNN = nullptr;
    THistogramGraphic* histogramNNDiff = nullptr;
    TPlotGraphic* plotLorenz = nullptr;
    TTrendGraphic* trendSDNN = nullptr;
    TTrendGraphic* trendRMSSD = nullptr;
    TTrendGraphic* trendPNN50 = nullptr;
    TTrendGraphic* trendAVGNN5 = nullptr;
    TTrendGraphic* trendSDNN5 = nullptr;
    TPlotGraphic* plotPSD = nullptr;
    TPlotGraphic* plotPSDAwake = nullptr;
    TPlotGraphic* plotPSDAsleep = nullptr;
    TTrendGraphic* trendVLF = nullptr;
    TTrendGraphic* trendLF = nullptr;
    TTrendGraphic* trendHF = nullptr;
    TPlot3DGraphic* plot3DPSD = nullptr;

private:
    void createSummary(QWidget* column);
    void createViewButtons(QWidget* column);
    void createRiskScale(QWidget* column);
    void createTimeGraphics();
    void createFreqGraphics();
    TPlotGraphic* newPSDPlot(int top, const char* title);
    void bindTimeGraphics();
    void bindFreqGraphics();
    std::string hoursTitle(const char* pattern) const;

    void updateSummary();
    void updateTimeGraphics();
    void updateTimeTable();
    void updateFreqGraphics();
    void updateFreqTable();
    void markRisk(double sdnn);
    void showView(QWidget* view);

    HRVResults results{nullptr};
    TGraphRows* timeRows = nullptr;
    TGraphRows* freqRows = nullptr;
    QButtonGroup* viewButtons = nullptr;
    std::unique_ptr<TLorenzPlotGraphicValues> lorenzValues;
    std::unique_ptr<TPSDPlotGraphicValues> psdValues, psdAwakeValues, psdAsleepValues;
    std::unique_ptr<TPSDPlot3DGraphicValues> psd3DValues;
};
