/*
 * Puts the study's analysis results into the report's chart views. A row name selects the chart:
 * trends and histograms are described by tables, while the plots have methods of their own because
 * they compute their coordinates. Each method first looks up its series by analysis and result
 * name and returns without touching the view when there is none; otherwise it sets axes and
 * formats and then hands over the values. Time axes start at the recording start and span the
 * study's beat hours, counted in days. The row names must agree with the name table in
 * HolterReportFill.cpp.
 */
#include "report/HolterReportGraphics.h"

#include <vector>

#include "model/TAvgGroupTrend.h"
#include "model/TChannelResult.h"
#include "model/THolterAnalysis.h"
#include "model/THolterStudy.h"
#include "model/TTrend.h"
#include "model/TValueArray.h"
#include "report/TFormHolterReport.h"
#include "report/TfrxHistogramView.h"
#include "report/TfrxPlot3DView.h"
#include "report/TfrxPlotView.h"
#include "report/TfrxTrendView.h"

namespace report {

namespace {

// Time ticks are fractions of a day, like the date-times of the axis they divide.
constexpr double kHalfHour = 1.0 / 48;
constexpr double kHour = 1.0 / 24;
// Values in one hour's spectrum. The stored hourly result is read as consecutive runs of this
// length, so the two must agree.
constexpr int kSpectrumColumns = 256;
// Right end of the spectrum axes, and also the range over which the spectrum values are spread.
constexpr double kNyquist = 0.5;

// One trend graphic: where its series is found and how its value axis looks. The time axis is the
// same for all rows and is set in GraphicFiller::trend. A `perChannel` row names a result that
// holds one series for each channel.
struct TrendRow {
    const char* name;
    const char* analysis;
    const char* result;
    bool perChannel;
    double minimum, maximum, tick;
    const char* format;  // null: not set
    int style;           // -1: not set
};

constexpr TrendRow kTrends[] = {
    {"BPMTrendGraphic", "HEART_RATE", "BPM_TREND", false, 0, 200, 10, "0", -1},
    {"RRAvgTrendGraphic", "HEART_RATE", "RR_AVG_TREND", false, 0, 2, 0.1, nullptr, -1},
    {"PVCTrendGraphic", "PVC", "EVENTS_PER_MINUTE", false, 0, 25, 5, nullptr, 1},
    {"PSVCTrendGraphic", "PSVC", "EVENTS_PER_MINUTE", false, 0, 25, 5, nullptr, 1},
    {"STTrendGraphic", "ST", "STLEVEL_PER_MINUTE", true, -2.5, 2.5, 0.1, nullptr, 1},
    {"QTTrendGraphic", "QT", "QT_TREND", true, 0, 0.8, 0.1, nullptr, 0},
    {"QTcTrendGraphic", "QT", "QTC_TREND", true, 0, 0.8, 0.1, nullptr, 0},
    {"PRTrendGraphic", "PR", "PR_TREND_PER_MINUTE", true, 0, 0.3, 0.1, "0.00", 0},
    {"SDNN24Trend", "HRV", "SDNN_PER_HOUR", false, 0, 300, 50, "###0", 1},
    {"RMSSD24Trend", "HRV", "RMSSD_PER_HOUR", false, 0, 300, 50, "###0", 1},
    {"PNN5024Trend", "HRV", "PNN50_PER_HOUR", false, 0, 100, 10, "###0", 1},
    {"AVGNN5Trend", "HRV", "AVGNN5_TREND", false, 0, 2000, 100, "###0", 0},
    {"SDNN5Trend", "HRV", "SDNN5_TREND", false, 0, 300, 50, "###0", 0},
    {"VLFPowerTrend", "HRV", "VLF_POWER_5MIN_TREND", false, 0, 2000, 100, "0", 1},
    {"LFPowerTrend", "HRV", "LF_POWER_5MIN_TREND", false, 0, 2000, 100, "0", 1},
    {"HFPowerTrend", "HRV", "HF_POWER_5MIN_TREND", false, 0, 2000, 100, "0", 1},
};

// One histogram: where its series is found, the range of values it covers and the width of a bar.
// RR intervals from 0 to 2 in steps of 0.01, for example, make 200 bars.
struct HistogramRow {
    const char* name;
    const char* analysis;
    const char* result;
    bool perChannel;
    double minimum, maximum, binWidth;
    double tick;         // 0: not set
    const char* format;  // null: not set
};

constexpr HistogramRow kHistograms[] = {
    {"RRHistogramGraphic", "HEART_RATE", "RR_TREND", false, 0, 2, 0.01, 0, nullptr},
    {"STHistogramGraphic", "ST", "STLEVEL_TREND", true, -2.5, 2.5, 0.3, 0.1, nullptr},
    {"PRHistogramGraphic", "PR", "PR_TREND", true, 0, 0.3, 0.01, 0.1, "0.0"},
    {"NNHist", "HRV", "NN_TREND", false, 0, 2, 0.01, 0.1, "0.0"},
    {"NNDiffHist", "HRV", "NN_DIFF_TREND", false, -0.25, 0.25, 0.01, 0.05, "0.00"},
};

// The string_view makes the comparison one of characters, not of pointers. The table size is
// deduced, so rows can be added freely. Null lets HolterReportGraphics::fill go on to the next
// kind of chart.
template <class Row, std::size_t N>
const Row* find(const Row (&rows)[N], std::string_view name) {
    for (const Row& row : rows)
        if (name == row.name) return &row;
    return nullptr;
}

TResult* resultOf(const THolterStudy& study, const char* analysis, const char* result) {
    const THolterAnalysis* found = study.getAnalysis(analysis);
    // A missing analysis becomes a null result, which the pointer casts in the callers pass on as
    // null, so one test there covers both a missing and a differently typed result.
    return found ? found->getResult(result) : nullptr;
}

// The series of a result, or of the channel's element of a per-channel one.
const TTrend* trendOf(const THolterStudy& study, const char* analysis, const char* result,
                      bool perChannel, int channel) {
    TResult* found = resultOf(study, analysis, result);
    if (!perChannel) return dynamic_cast<const TTrend*>(found);
    // The index is not checked here. A channel of -1 would turn into a huge number, so
    // HolterReportFill::fill turns it away beforehand.
    const auto index = static_cast<std::size_t>(channel);
    // Both element types can be returned as a TTrend, but the two containers are unrelated
    // classes, so each needs its own cast.
    if (auto* trends = dynamic_cast<TChannelResult<TTrend>*>(found))
        return trends->channels[index].get();
    if (auto* averages = dynamic_cast<TChannelResult<TAvgGroupTrend>*>(found))
        return averages->channels[index].get();
    return nullptr;
}

const TValueArray* valuesOf(const THolterStudy& study, const char* result) {
    return dynamic_cast<const TValueArray*>(resultOf(study, "HRV", result));
}

// Fills one view for one study and channel. It lives for a single fill() call and keeps a
// reference to the study, so form.study must be set.
class GraphicFiller {
public:
    GraphicFiller(TFormHolterReport& form, int channel)
        : study(*form.study), start(form.recordingStart), channel(channel) {}

    void trend(const TrendRow& row, TfrxTrendView& view) const {
        const TTrend* values = trendOf(study, row.analysis, row.result, row.perChannel, channel);
        if (!values) return;
        // Style, and further down the number format, are set only where the row gives them;
        // otherwise the view keeps what the layout chose.
        if (row.style >= 0) view.setStyle(row.style);
        view.setTimeLimits(start, spanEnd());
        view.setValueLimits(row.minimum, row.maximum);
        view.setScaleInterval(kHalfHour, row.tick);
        if (row.format) view.setNumberFormat(row.format);
        view.setValues(start, *values);
    }

    void histogram(const HistogramRow& row, TfrxHistogramView& view) const {
        const TTrend* values = trendOf(study, row.analysis, row.result, row.perChannel, channel);
        if (!values) return;
        view.setMinValue(row.minimum);
        view.setMaxValue(row.maximum);
        view.setBinSize(row.binWidth);
        // A tick of 0 means that the view keeps its own interval, as for the RR histogram.
        if (row.tick > 0) view.setScaleInterval(row.tick);
        if (row.format) view.setNumberFormat(row.format);
        view.setValues(*values);
    }

    // Mean QT (or QTc) of each minute against the mean RR of that minute.
    void qtPlot(const char* result, TfrxPlotView& view) const {
        const TTrend* qt = trendOf(study, "QT", result, true, channel);
        // RR is one series for the whole study, so the channel passed here has no effect; only QT
        // is picked by channel.
        const TTrend* rr = trendOf(study, "QT", "RR_TREND", false, channel);
        if (!qt || !rr) return;
        plotAxes(view, 0, 2, 0, 2, 0.1, 0.1, "0.0", "0.0", 0);
        std::vector<double> x, y;
        // The two series are paired by index and the QT count drives the loop, so the RR series
        // must cover at least the same minutes.
        for (int i = 0; i < qt->getCount(); ++i) {
            x.push_back(rr->getValue(i));
            y.push_back(qt->getValue(i));
        }
        view.setValues(static_cast<int>(x.size()), x.data(), y.data());
    }

    // Each NN interval against the one before it, the first against 0.
    void lorenz(TfrxPlotView& view) const {
        const TTrend* nn = trendOf(study, "HRV", "NN_TREND", false, channel);
        if (!nn) return;
        plotAxes(view, 0, 2, 0, 2, 0.5, 0.5, "0.0", "0.0", 0);
        const int n = nn->getCount();
        // The axes are already set at this point: an empty series shows an empty plot with its
        // scales, while a missing one leaves the view as laid out.
        if (n < 1) return;
        std::vector<double> x(static_cast<std::size_t>(n)), y(static_cast<std::size_t>(n), 0.0);
        // Intervals of 0.8, 0.9 and 0.7 give the points (0.8, 0), (0.9, 0.8) and (0.7, 0.9).
        for (int i = 0; i < n; ++i) {
            x[static_cast<std::size_t>(i)] = nn->getValue(i);
            if (i > 0) y[static_cast<std::size_t>(i)] = nn->getValue(i - 1);
        }
        view.setValues(n, x.data(), y.data());
    }

    void spectrum(const char* result, TfrxPlotView& view) const {
        const TValueArray* psd = valuesOf(study, result);
        if (!psd) return;
        plotAxes(view, 0, kNyquist, 0, 0.001, 0.05, 0.0001, "0.00", "0.0000", 1);
        const std::size_t n = psd->values.size();
        std::vector<double> x(n);
        // The values are spread evenly from 0, and the last lies one step below the right end:
        // with 256 values the step is about 0.00195 and the last one sits at about 0.498. With no
        // values the loop does not run, so nothing is divided by zero.
        for (std::size_t i = 0; i < n; ++i) x[i] = static_cast<double>(i) * kNyquist / n;
        view.setValues(static_cast<int>(n), x.data(), psd->values.data());
    }

    // The spectrum of every hour of the recording, 256 values a row.
    void hourlySpectra(TfrxPlot3DView& view) const {
        const TValueArray* psd = valuesOf(study, "PSD_PER_HOUR");
        if (!psd) return;
        view.setStyle(0);
        view.setXValueLimits(0, kNyquist);
        view.setZValueLimits(0, 0.005);
        view.setYValueLimits(start, spanEnd());
        view.setScaleInterval(0.05, kHour, 0.001);
        view.setNumberFormat("0.00", "hh:mm", "0.000");
        const int rows = study.beatHours();
        std::vector<double> x(kSpectrumColumns), y(static_cast<std::size_t>(rows));
        // Laid out hour after hour: column i of hour j is at j * 256 + i, so column 10 of hour 2
        // is element 522. Cells start at 0 to stand for hours without data.
        std::vector<double> z(static_cast<std::size_t>(rows) * kSpectrumColumns, 0.0);
        for (int i = 0; i < kSpectrumColumns; ++i)
            x[static_cast<std::size_t>(i)] = i * kNyquist / kSpectrumColumns;
        for (int j = 0; j < rows; ++j) y[static_cast<std::size_t>(j)] = j;
        // Copies up to the shorter of the two lengths. For 24 hours there are 6144 cells; a result
        // of 5120 values fills 20 rows and leaves the last four at 0, and surplus values are
        // dropped.
        for (std::size_t k = 0; k < z.size() && k < psd->values.size(); ++k) z[k] = psd->values[k];
        view.setValues(kSpectrumColumns, rows, x.data(), y.data(), z.data());
    }

private:
    // Dividing by 24.0 keeps part days: 36 hours give 1.5 days, where an integer division would
    // give 1.
    double spanEnd() const { return start + study.beatHours() / 24.0; }

    static void plotAxes(TfrxPlotView& view, double x0, double x1, double y0, double y1,
                         double xTick, double yTick, const char* xFormat, const char* yFormat,
                         int style) {
        view.setStyle(style);
        view.setXValueLimits(x0, x1);
        view.setYValueLimits(y0, y1);
        view.setScaleInterval(xTick, yTick);
        view.setNumberFormat(xFormat, yFormat);
    }

    const THolterStudy& study;
    double start;
    // Counted from 0, and used only to pick from results that hold a series for each channel.
    int channel;
};

}  // namespace

// Returns true when the row name is known, even if the study had no series and the view was left
// alone; false means that the name belongs to no chart. The object must be the view class that
// goes with the name, since the reference casts throw std::bad_cast otherwise.
bool HolterReportGraphics::fill(std::string_view row, int channel, ReportObject& object) {
    const GraphicFiller filler(form, channel);
    if (const TrendRow* trend = find(kTrends, row)) {
        filler.trend(*trend, dynamic_cast<TfrxTrendView&>(object));
    } else if (const HistogramRow* histogram = find(kHistograms, row)) {
        filler.histogram(*histogram, dynamic_cast<TfrxHistogramView&>(object));
    } else if (row == "QTvsRRPlotGraphic" || row == "QTcvsRRPlotGraphic") {
        filler.qtPlot(row == "QTvsRRPlotGraphic" ? "QT_TREND" : "QTC_TREND",
                      dynamic_cast<TfrxPlotView&>(object));
    } else if (row == "LorenzPlot") {
        filler.lorenz(dynamic_cast<TfrxPlotView&>(object));
    } else if (row == "PSDPlot" || row == "PSDAwakePlot" || row == "PSDAsleepPlot") {
        static constexpr const char* results[] = {"PSD", "PSD_AWAKE", "PSD_ASLEEP"};
        // The position in `results` has to follow the order of the names tested here.
        const int which = row == "PSDPlot" ? 0 : row == "PSDAwakePlot" ? 1 : 2;
        filler.spectrum(results[which], dynamic_cast<TfrxPlotView&>(object));
    } else if (row == "PSD3DPlot") {
        filler.hourlySpectra(dynamic_cast<TfrxPlot3DView&>(object));
    } else {
        return false;
    }
    return true;
}

}  // namespace report
