#pragma once

#include <algorithm>
#include <utility>
#include <vector>

#include "components/IHistogramValues.h"
#include "components/IPlot3DValues.h"
#include "components/IPlotValues.h"
#include "components/ITrendValues.h"

class TBeatList;

// The demo's graph data, taken once from a beat list, with one small value
// source per graph: the heart rate of every counted beat against clock time,
// the RR intervals, successive RR pairs (Lorenz plot) and an hourly RR
// histogram grid.
class DemoSeries {
public:
    static constexpr int kBins = 40;  // 0.3 .. 1.5 s by 0.03 s

    DemoSeries(TBeatList& beats, double startDateTime);

    ITrendValues& heartRate() { return rateSource; }
    IHistogramValues& rrValues() { return rrSource; }
    IPlotValues& lorenz() { return lorenzSource; }
    IPlot3DValues& hourlyHistograms() { return hourlySource; }

private:
    struct RateSource : ITrendValues {
        std::vector<std::pair<double, double>> points;  // (days, bpm)
        int getCount() override { return static_cast<int>(points.size()); }
        double getTime(int i) override { return points[static_cast<std::size_t>(i)].first; }
        double getValue(int i) override { return points[static_cast<std::size_t>(i)].second; }
    };
    struct RRSource : IHistogramValues {
        std::vector<double> rr;
        int getCount() override { return static_cast<int>(rr.size()); }
        double getValue(int i) override { return rr[static_cast<std::size_t>(i)]; }
    };
    struct LorenzSource : IPlotValues {
        const std::vector<double>* rr = nullptr;
        int getCount() override { return std::max(static_cast<int>(rr->size()) - 1, 0); }
        double getX(int i) override { return (*rr)[static_cast<std::size_t>(i)]; }
        double getY(int i) override { return (*rr)[static_cast<std::size_t>(i) + 1]; }
    };
    struct HourlySource : IPlot3DValues {
        std::vector<std::vector<double>> rows;  // per hour, share of beats per bin
        int getXCount() override { return kBins; }
        int getYCount() override { return static_cast<int>(rows.size()); }
        double getX(int i) override { return 0.3 + 0.03 * i; }
        double getY(int j) override { return j; }
        double getZ(int i, int j) override {
            return rows[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)];
        }
    };

    RateSource rateSource;
    RRSource rrSource;
    LorenzSource lorenzSource;
    HourlySource hourlySource;
};
