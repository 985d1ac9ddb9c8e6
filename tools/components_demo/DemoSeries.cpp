/*
 * Makes one pass over the beats to fill the sources behind the demo graphs. Uncounted beats and
 * those without a positive RR are skipped throughout.
 */
#include "tools/components_demo/DemoSeries.h"

#include <cmath>

#include "model/TBeat.h"
#include "model/TBeatList.h"

DemoSeries::DemoSeries(TBeatList& beats, double startDateTime) {
    TBeat beat;
    for (int i = 0; i < beats.getCount(); ++i) {
        if (!beats.getBeat(i, beat) || !beat.counted) continue;
        const double rr = beat.getValue(TBeat::RR);
        if (rr <= 0) continue;
        // The heart rate follows the sinus rhythm: premature beats and their
        // pauses (RR 20 % off the reference) are left out of the trend.
        const double reference = beat.getValue(TBeat::REFERENCE_RR);
        // With a reference of 0.857 s the tolerance is 0.171 s, so an RR of 0.6 s misses the trend
        // but still enters the other sources.
        if (std::abs(rr - reference) <= 0.2 * reference) {
            rateSource.points.emplace_back(startDateTime + beat.time / 86400, 60 / rr);
        }
        rrSource.rr.push_back(rr);
        const std::size_t hour = static_cast<std::size_t>(beat.time / 3600);
        if (hourlySource.rows.size() <= hour)
            hourlySource.rows.resize(hour + 1, std::vector<double>(kBins, 0.0));
        // An RR of 0.857 s gives 18.57, hence bin 18.
        const int bin = static_cast<int>((rr - 0.3) / 0.03);
        if (bin >= 0 && bin < kBins) hourlySource.rows[hour][static_cast<std::size_t>(bin)] += 1;
    }
    for (auto& row : hourlySource.rows) {
        double total = 0;
        for (double v : row) total += v;
        // Hours without binned beats stay zero, avoiding division by zero.
        if (total > 0)
            for (double& v : row) v /= total;
    }
    lorenzSource.rr = &rrSource.rr;
}
