#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/detection/TFilterWindow.h"
#include "engine/detection/TQRSDetector.h"
#include "engine/detection/TWaveDelineator.h"

class TECGWaveletTransform;

// QRS detection on the wavelet scales of a 250 Hz signal: modulus maxima
// confirmed from scale 2^4 down to 2^2 against per-block thresholds, paired
// into opposite-sign QRS candidates, with a refractory period, one search
// back at lower thresholds after a long interval and a running mean RR. Each
// accepted QRS is delivered (delineated) once the next one is accepted; the
// last one before a block without signal, or before the end of the run, is
// delivered there, its T wave bounded by where the signal stops. Channels
// are detected independently; the base class merges them.
//
// The transform is not owned and must outlive the detector's run. Positions
// inside a block's detection are relative to the block's first sample.
class TWaveletQRSDetector : public TQRSDetector {
public:
    explicit TWaveletQRSDetector(TECGWaveletTransform* transform);
    ~TWaveletQRSDetector() override;

    int detectBlock(int channel, int block, BeatData* buffer) override;
    TSignal* getMeasurementSignal() override;
    void start(TSignal* signal, double from, double to, int channel) override;
    void finish() override;
    // The records channel `channel` would still owe if the run ended now,
    // after block `lastBlock` (the windows still standing on that block of
    // that channel), and the statistics its final beats would be built with,
    // given the current ones in `statistics`. Changes nothing.
    int owedRecords(int channel, int lastBlock, BeatData* buffer,
                    ChannelStatistics& statistics) const;

    // Modulus-maxima marks of one channel over the previous, current and next
    // block (positions -n .. 2n - 1); +1, -1 or 0. Outside that range reads
    // give 0 and writes are ignored. The three roles rotate at every block.
    class TMarker {
    public:
        explicit TMarker(int length);
        int at(int position) const;
        void set(int position, int mark);
        // The first marked position in [from, to), or `to` when there is none.
        int firstMark(int from, int to) const;
        // Whether [from, to] holds a mark other than `mark` (and other than 0).
        bool hasOtherMark(int from, int to, int mark) const;
        // Previous takes the current marks, current the next ones; next is cleared.
        void rotate();

    private:
        int length;
        std::vector<signed char> marks;  // 3 * length: previous, current, next
    };

    struct ChannelState {
        std::unique_ptr<TMarker> marker;
        double rate = 0.0;
        double samplePeriod = 0.0;
        int resolutionBits = 0;
        int blockLength = 0;
        double searchHalfWidth = 0.05;
        double suppressHalfWidth = 0.2;
        double meanRR = 0.75;
        bool hasPendingMark = false;
        int pendingMark = 0;
        bool hasLastQRS = false;
        int lastQRS = 0;
        TWaveDelineator::TEndState lastTEnd;
        int removedMarks = 0;
        // The last block detected had no signal.
        bool silent = false;
        // Thresholds on scales 2^2 and 2^4 of the last block with signal.
        double lastThr2 = 0.0;
        double lastThr4 = 0.0;
        // Statistics of the last whole block with signal: a partial last
        // block, or a silent one at the end, has too few beats to judge the
        // channel by.
        bool hasSignalStatistics = false;
        ChannelStatistics signalStatistics;
    };

protected:
    int finishChannel(int channel, int lastBlock, BeatData* buffer) override;

private:
    struct Thresholds {
        double thr2 = 0.0;
        double thr3 = 0.0;
        double thr4 = 0.0;
    };

    // Scales 2^2 to 2^4 over one marking range and the reach of its
    // searches, copied out of the windows once so that the searches read
    // them without the windows' block tests (same values, 0 outside).
    // With them, per position, the sign of scales 2^3 and 2^2 where the
    // position passes its scale's threshold and extremum test, else
    // kNoCandidate (which no sign equals).
    struct MarkingScales {
        static constexpr signed char kNoCandidate = 2;
        std::array<std::vector<double>, 3> values;
        std::array<std::vector<signed char>, 2> candidates;
        int first = 0;
        double at(int scale, int i) const {
            return values[static_cast<std::size_t>(scale - 2)][static_cast<std::size_t>(i - first)];
        }
        int candidate(int scale, int i) const {
            return candidates[static_cast<std::size_t>(scale - 2)]
                             [static_cast<std::size_t>(i - first)];
        }
    };

    double w(int scale, int i) const {
        return scaleWindows[static_cast<std::size_t>(scale - 1)]->at(i);
    }
    void copyMarkingScales(const ChannelState& s, int from, int to);
    void findCandidates(const Thresholds& thr);
    bool extremum(int scale, int i, int d) const;
    Thresholds blockThresholds(int n) const;
    int detectChannelBlock(ChannelState& s, BeatData* buffer);
    ChannelStatistics blockStatistics(const ChannelState& s, int count) const;
    void keepStatistics(int channel, int block, int count);
    int deliverLastQRS(const ChannelState& s, int end, BeatData* buffer) const;
    int pairMarks(ChannelState& s, const Thresholds& thr, BeatData* buffer);
    int qrsPosition(const ChannelState& s, int a, int b) const;
    void advance(ChannelState& s, int from) const;
    void markModulusMaxima(ChannelState& s, const Thresholds& thr, int from, int to);
    void confirmAcrossScales(ChannelState& s, int i);
    void removeIsolatedMarks(ChannelState& s, int from, int to);
    void suppressSameSignMarks(ChannelState& s, int from, int to);
    int windowStart(const ChannelState& s, int centre, double halfWidth) const;
    double windowEnd(const ChannelState& s, int centre, double halfWidth) const;

    TECGWaveletTransform* transform;
    std::array<std::unique_ptr<TFilterWindow<double>>, 4> scaleWindows;
    std::array<ChannelState, kMaxChannels> channelStates;
    std::unique_ptr<TWaveDelineator> delineator;
    MarkingScales markingScales;
};
