#pragma once

#include <array>

#include "engine/detection/TFilterWindow.h"
#include "engine/detection/TQRSDetector.h"

// Wave delineation of one accepted QRS on the wavelet scales: Q, R and S
// points, QRS onset and end (scale 2^2), P and T waves with their onsets,
// ends and polarities (scale 2^4), the isoelectric point (2^3 and 2^4) and
// the ST measuring point. Positions are relative to the first sample of the
// block the windows stand on; scale values outside the three held blocks
// read 0. The windows are not owned.
class TWaveDelineator {
public:
    // End of the previous beat's T wave, carried from beat to beat of one
    // channel (positions move with the blocks like every other position).
    struct TEndState {
        bool has = false;
        int position = 0;
    };

    TWaveDelineator(const std::array<const TFilterWindow<double>*, 4>& scales, double rate);

    // Fills the record of the QRS at p; z is the next accepted QRS, which
    // bounds the T wave search. thr2 and thr4 are the block's thresholds on
    // scales 2^2 and 2^4; meanRR is in seconds. Updates lastTEnd.
    void delineateBeat(TEndState& lastTEnd, double thr2, double thr4, int p, int z, double meanRR,
                       TQRSDetector::BeatData& record) const;

private:
    struct Extrema {
        bool hasPos = false;
        bool hasNeg = false;
        int posI = 0;
        int negI = 0;
    };

    double w(int scale, int i) const { return scales[static_cast<std::size_t>(scale - 1)]->at(i); }
    bool extremum(int scale, int i, int d) const;
    bool extremum23(int scale, int i) const {
        return extremum(scale, i, 2) || extremum(scale, i, 3);
    }
    int seconds(double s) const;

    void delineateQRS(double thr2, int p, TQRSDetector::BeatData& r) const;
    void uprightQRS(double thr2, const Extrema& e, TQRSDetector::BeatData& r) const;
    void invertedQRS(double thr2, const Extrema& e, TQRSDetector::BeatData& r) const;
    bool searchBoundary(int from, double limit, int step, double start, bool below,
                        int& found) const;
    int firstCrossing(int scale, int from, int to, int step, int sign) const;
    int smallerOf(int scale, int j, int neighbour) const;
    Extrema waveExtrema(int from, double to, double limit) const;
    void delineateP(const TEndState& lastTEnd, double thr4, int p, TQRSDetector::BeatData& r) const;
    void delineateT(double thr4, int p, int z, double meanRR, TQRSDetector::BeatData& r) const;
    void findIsoPoint(TQRSDetector::BeatData& r) const;
    void findSTPoint(TQRSDetector::BeatData& r) const;
    int nextTEnd(int p, const TQRSDetector::BeatData& r) const;

    std::array<const TFilterWindow<double>*, 4> scales;
    double rate;
};
