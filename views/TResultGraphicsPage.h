#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "components/TrendRenderer.h"
#include "model/IHolterStudyObserver.h"

class QScrollArea;
class QVBoxLayout;
class TGraphPanel;
class TGraphRows;
class THistogramGraphic;
class THistogramGraphicValues;
class THolterStudy;
class TTrend;
class TTrendGraphic;
class TTrendGraphicValues;

// What the result-graphics pages (graphics, PR, QT) share: the study bound
// once, a redraw after every analysis run, the trends' double click (back to
// the limits the page gave) and time pick (published as selectedTime through
// OnSelectTime), and the adapters that bind graphics to results. Graphics are
// made once and read the results through their adapters at every redraw, so
// a refresh only recounts and redraws. The page owns its adapters and stops
// observing the study when it goes. UI thread only.
class TResultGraphicsPage : public QWidget {
public:
    using FrameEvent = std::function<void(QObject* sender)>;

    ~TResultGraphicsPage() override;

    // Binds the page to the study and builds its graphics; called once per
    // study, a later call rebinding the graphics already built. A start text
    // that is no date and time leaves the page as it was.
    virtual void setStudy(THolterStudy* study) = 0;
    // Redraws every graphic from the current results (after an analysis run).
    virtual void updateGraphics() = 0;
    // Stops observing the study (before it is closed).
    void detachStudy();

    void trendDblClick(QObject* sender);
    void trendSelectTime(QObject* sender);

    double recordingStart = 0.0;  // date-time value; 0 until bound
    double selectedTime = 0.0;    // date-time value of the sample picked last
    FrameEvent OnSelectTime;

protected:
    // How a page sets up one trend: value range and tick (the time tick is
    // always 30 minutes), colour (0x00BBGGRR), style and label pattern.
    struct TrendLook {
        double minimum;
        double maximum;
        double valueTick;
        int color;
        TrendStyle style = TrendStyle::gsLine;
        std::string numberFormat = "0.0";
    };

    // Lays the page out as an empty tool bar above its body (pageLayout).
    explicit TResultGraphicsPage(QWidget* parent);

    // A scroll box over graphic rows (TGraphRows) that follow its width.
    static QScrollArea* rowsScrollBox(QWidget* parent, TGraphRows*& rows);

    // Keeps the study, observes its analysis runs and reads its recording
    // start and hour count; false (page left as it was) when the start text
    // is no date and time.
    bool bindStudy(THolterStudy* study);
    // A trend in `parent` set up by `look` and titled, its double click and
    // time pick wired to the page.
    TTrendGraphic* newTrend(QWidget* parent, const TrendLook& look, const std::string& title);
    // Binds the graphic to the trend (null: an empty graphic); a trend's time
    // axis spans the recording's beat hours from the recording start.
    void attach(TTrendGraphic& graphic, const TTrend* trend);
    void attach(THistogramGraphic& graphic, const TTrend* trend);
    // Refresh of one graphic that may not exist (null): a histogram is
    // recounted from its results, then redrawn.
    static void refresh(THistogramGraphic* histogram);
    static void refresh(TGraphPanel* graphic);
    // Name of channel c of the study's signal; channels of the signal (0-4).
    std::string channelName(int channel) const;
    int channelCount() const;

    QVBoxLayout* pageLayout = nullptr;
    THolterStudy* study = nullptr;
    int hours = 0;

private:
    class Observer : public IHolterStudyObserver {
    public:
        explicit Observer(TResultGraphicsPage& page) : page(page) {}
        void beatsChanged(THolterStudy*) override {}
        void resultsChanged(THolterStudy*) override { page.updateGraphics(); }

    private:
        TResultGraphicsPage& page;
    };

    Observer observer{*this};
    std::vector<std::unique_ptr<TTrendGraphicValues>> trendValues;
    std::vector<std::unique_ptr<THistogramGraphicValues>> histogramValues;
};
