#pragma once

#include <array>

#include "views/TResultGraphicsPage.h"

class QScrollArea;
class QSplitter;
class TGraphRows;

// The graphics page (view "graphics"): trends of the heart rate, the averaged
// RR interval, the ventricular and supraventricular events per minute and the
// ST level per minute of each channel, beside histograms of the RR intervals
// and of each channel's ST levels. Built by setStudy (a later call rebinds
// the same graphics) and refreshed in place after every analysis run; a
// result the study lacks gives an empty graphic. Picking a time on a trend
// reports it through OnSelectTime.
class TFrameGraphics : public TResultGraphicsPage {
public:
    explicit TFrameGraphics(QWidget* parent = nullptr);

    void setStudy(THolterStudy* study) override;
    void updateGraphics() override;

    TTrendGraphic* heartRateTrend = nullptr;
    THistogramGraphic* rrHistogram = nullptr;
    TTrendGraphic* rrAverageTrend = nullptr;
    TTrendGraphic* pvcTrend = nullptr;
    TTrendGraphic* psvcTrend = nullptr;
    std::array<THistogramGraphic*, 4> stHistograms{};
    std::array<TTrendGraphic*, 4> stTrends{};

    QSplitter* splitter = nullptr;
    QScrollArea* panelHistograms = nullptr;
    QScrollArea* panelTrends = nullptr;

private:
    void createHeartRateTrend();
    void createRRHistogram();
    void createRRAverageTrend();
    void createPVCTrend();
    void createPSVCTrend();
    void createSTHistogram(int channel);
    void createSTTrend(int channel);
    // The histograms' column opens wide enough for their titles.
    void widenHistogramsForTitles();

    struct HistogramLook {
        double minimum;
        double maximum;
        double binSize;
        int color;  // 0x00BBGGRR
    };

    // Makes the graphic on first use, then binds it to the trend.
    void bindTrend(TTrendGraphic*& graphic, const TrendLook& look, const std::string& title,
                   const TTrend* trend);
    void bindHistogram(THistogramGraphic*& graphic, const HistogramLook& look,
                       const std::string& title, const TTrend* trend);

    TGraphRows* histogramRows = nullptr;
    TGraphRows* trendRows = nullptr;
};
