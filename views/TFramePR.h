#pragma once

#include <array>

#include "views/TResultGraphicsPage.h"

class QScrollArea;
class TGraphRows;

// The PR page (view "pr"): one row per channel, a histogram of the channel's
// PR intervals beside a trend of its mean PR interval per minute. Built by
// setStudy (a later call rebinds the same graphics) and refreshed in place
// after every analysis run; a missing result gives an empty graphic. Picking
// a time on a trend reports it through OnSelectTime.
class TFramePR : public TResultGraphicsPage {
public:
    explicit TFramePR(QWidget* parent = nullptr);

    void setStudy(THolterStudy* study) override;
    void updateGraphics() override;

    std::array<TTrendGraphic*, 4> prTrends{};
    std::array<THistogramGraphic*, 4> prHistograms{};
    QScrollArea* scrollBox = nullptr;

private:
    THistogramGraphic* newHistogram(int channel);
    TTrendGraphic* newPRTrend(int channel);

    TGraphRows* rows = nullptr;
};
