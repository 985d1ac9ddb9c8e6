#pragma once

#include <array>
#include <memory>
#include <vector>

#include "views/TResultGraphicsPage.h"

class QScrollArea;
class QToolButton;
class TGraphRows;
class TPlotGraphic;
class TQTvsRRPlotGraphicValues;

// The QT page (view "qt"): for each channel a plot of the per-minute mean QT
// against the mean normal RR beside a trend of the mean QT, and one trend of
// the mean normal RR below; the same set for QTc. Two buttons switch between
// the QT and the QTc set, which share one place. Built by setStudy (a later
// call rebinds the same graphics) and redrawn in place after every analysis
// run; a missing result gives an empty graphic. Picking a time on a trend
// reports it through OnSelectTime.
class TFrameQT : public TResultGraphicsPage {
public:
    explicit TFrameQT(QWidget* parent = nullptr);
    ~TFrameQT() override;

    void setStudy(THolterStudy* study) override;
    void updateGraphics() override;
    void btGraphicsQTClick();
    void btGraphicsQTcClick();

    std::array<TTrendGraphic*, 4> qtTrends{};
    std::array<TTrendGraphic*, 4> qtcTrends{};
    TTrendGraphic* rrTrendQT = nullptr;
    TTrendGraphic* rrTrendQTc = nullptr;
    std::array<TPlotGraphic*, 4> qtPlots{};
    std::array<TPlotGraphic*, 4> qtcPlots{};

    QToolButton* btGraphicsQT = nullptr;
    QToolButton* btGraphicsQTc = nullptr;
    QScrollArea* scrollBoxQT = nullptr;
    QScrollArea* scrollBoxQTc = nullptr;

private:
    // One of the two sets: where it lives, its graphics and its texts.
    struct GraphSet {
        TGraphRows* rows;
        std::array<TPlotGraphic*, 4>& plots;
        std::array<TTrendGraphic*, 4>& trends;
        TTrendGraphic*& rrTrend;
        const char* result;
        const char* plotTitle;
        const char* trendTitle;
    };

    QWidget* buildButtons();
    QToolButton* addButton(QWidget* panel, const char* caption, int top,
                           void (TFrameQT::*handler)());
    void bindSet(const GraphSet& set, const TTrend* rr);
    TPlotGraphic* newPlot(TGraphRows* rows, int channel, const char* title);
    TTrendGraphic* newRowTrend(TGraphRows* rows, int row, double maximum, const std::string& title);

    TGraphRows* rowsQT = nullptr;
    TGraphRows* rowsQTc = nullptr;
    std::vector<std::unique_ptr<TQTvsRRPlotGraphicValues>> plotValues;
};
