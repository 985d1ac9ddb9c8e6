#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <vector>

#include "model/TBeat.h"
#include "model/VectorPropio.h"

class IQRSDetectorObserver;
class TBeatList;
class TPacemakerFinder;
class TSignal;

// Base of the QRS detectors: walks a signal one block (of every channel) per
// step, lets the concrete detector find QRS candidates per channel, merges
// the candidates of the channels that belong to one heartbeat, builds a beat
// from each merged set (measures it, drops it, holds it back or appends it to
// the beat list) and tells the observers of every appended beat.
//
// Calling order: construct; setBeatList (and setPacemakerFinder); add the
// observers; start; step while getCurrentTime() is below the end; finish.
// Single-threaded (the thread that drives it). Neither the signal, the beat
// list, the pacemaker finder nor the observers are owned; all must outlive
// the run. Positions are sample indices, times seconds.
class TQRSDetector {
public:
    // Marks an unset position; any value at or below it counts as unset.
    static constexpr int kUnset = -999999999;
    static constexpr int kMaxChannels = 4;

    // One channel's QRS candidate: block-relative positions while the
    // concrete detector fills a block's buffer, absolute ones in the queues.
    struct BeatData {
        int fiducial = 0;
        int pPeak = kUnset;
        int qPoint = kUnset;
        int rPeak = kUnset;
        int sPoint = kUnset;
        int tPeak = kUnset;
        int isoPoint = kUnset;
        int stPoint = kUnset;
        int qrsOnset = kUnset;
        int qrsEnd = kUnset;
        int pOnset = kUnset;
        int pEnd = kUnset;
        int tOnset = kUnset;
        int tEnd = kUnset;
        std::int16_t pPolarity = 0;
        std::int16_t qrsPolarity = 0;
        std::int16_t tPolarity = 0;

        // Every position unset and every polarity 0; the fiducial stays.
        void clearPoints();
        // Adds offset to the fiducial and to every set position.
        void shift(int offset);
    };

    static bool isSet(int position) { return position > kUnset; }

    // How one channel's latest detected block looked, as the beat builder
    // judges the channel by it.
    struct ChannelStatistics {
        int rejected = 0;
        bool active = false;
        int quality = 0;
    };

    // Running mean of the positive values among the last `size` added, as it
    // stood before the latest add.
    class TAverager {
    public:
        explicit TAverager(int size);
        // Stores the value and returns the mean of the positive values stored
        // before it (0 when there are none).
        double add(double value);
        void reset();
        double getLastAverage() const { return lastAverage; }

    private:
        std::vector<double> values;
        double lastAverage = 0.0;
        int position = 0;
    };

    TQRSDetector();
    virtual ~TQRSDetector();
    TQRSDetector(const TQRSDetector&) = delete;
    TQRSDetector& operator=(const TQRSDetector&) = delete;

    // Detects block `block` of channel `channel` of the run's signal into
    // the first count entries of buffer (room for one block length of
    // records), in ascending fiducial order, block-relative; returns count.
    // Sets the channel's activity and quality.
    virtual int detectBlock(int channel, int block, BeatData* buffer) = 0;
    // The signal the builder measures energies and flat lines on; channels,
    // rate and indexing of the run's signal.
    virtual TSignal* getMeasurementSignal() = 0;
    // Prepares a run over [from, to] s (to <= from: to the end) of `signal`;
    // channel -1 detects every channel, else only that one. Overrides call
    // this first.
    virtual void start(TSignal* signal, double from, double to, int channel);
    // Takes the records every channel still owes (finishChannel), then merges
    // and builds every queued candidate. A beat held back at that moment is
    // not appended. Overrides call this before they release their own state.
    virtual void finish();

    void setBeatList(TBeatList* list) { beatList = list; }
    // For a paced recording: the finder over the recording whose spikes mark
    // beats, and that recording's rate (the beat window is converted to its
    // sample indices with it).
    void setPacemakerFinder(TPacemakerFinder* finder, int finderSampleRate);

    // Start time of the next block to detect, s.
    double getCurrentTime() const;
    // Detects and processes one block of every channel.
    void step();
    int getBeatCount() const { return beatCount; }
    // The statistics detectBlock (or finishChannel) last set for a channel.
    ChannelStatistics statisticsOf(int channel) const;

    // Appended without a duplicate check; removeObserver removes every entry.
    void addObserver(IQRSDetectorObserver* observer);
    void removeObserver(IQRSDetectorObserver* observer);

    // True when the one-second window looks driven into the rails of the
    // recorder: 4 or more runs (of 2 or more samples) at one rail, or more
    // than 35 % of a second in them. At a rail means within 2 of -128 or of
    // 127 for 8 bits, the same scaled for other resolutions.
    static bool isClipped(const VectorPropio& samples, int rate, int bits);
    static void minMax(const VectorPropio& v, double& min, double& max);

protected:
    // The records channel `channel` still owes when the run ends (written like
    // detectBlock's, relative to `lastBlock`, the last block detected); may
    // also set the channel's statistics the final beats are built with.
    virtual int finishChannel(int channel, int lastBlock, BeatData* buffer);
    void setStatistics(int channel, const ChannelStatistics& statistics);

    // Per-channel block statistics written by detectBlock.
    std::array<int, kMaxChannels> rejectedCount{};
    std::array<bool, kMaxChannels> channelActive{};
    std::array<int, kMaxChannels> channelQuality{};

    TSignal* signal = nullptr;
    int channel = -1;

private:
    using CandidateSet = std::array<BeatData, kMaxChannels>;
    using ChannelFlags = std::array<bool, kMaxChannels>;

    void appendCandidates(int block, const std::array<int, kMaxChannels>& counts);
    void mergeCandidates(bool final);
    bool mergeStops(bool final) const;
    void mergeFront();
    void notifyObservers(const TBeat& beat);

    // Beat building (TQRSDetectorBuild.cpp).
    void buildBeat(CandidateSet& set, const ChannelFlags& takesPart);
    bool passesTimeTests(double t);
    bool checkChannels(double t, CandidateSet& set, bool& accept, int& good, bool& bestWithQRS);
    bool channelUnusable(int c, double t);
    void measureBeat(TBeat& beat, double t, const CandidateSet& set, const ChannelFlags& takesPart,
                     std::vector<double>& rrCandidates);
    void measureChannel(TBeat& beat, int c, double t, const BeatData& r, bool takesPart);
    double qrsEnergy(int c, const BeatData& r);
    void addRRCandidate(std::vector<double>& list, int c, double t, const BeatData& r) const;
    void setBeatWindow(TBeat& beat, double t, const CandidateSet& set) const;
    bool prematurityDrops(double rr, int qrsChannels, int usable, int good, bool& accept) const;
    void decideHeldBeat(TBeat& beat, double rr);
    double referenceRR(double rr);
    void findPacemakerSpike(TBeat& beat) const;
    void appendBeat(TBeat& beat);
    int sampleAt(int c, int position) const;

    TBeatList* beatList = nullptr;
    TPacemakerFinder* pacemakerFinder = nullptr;
    int finderSampleRate = 0;
    int blockIndex = 0;
    int beatCount = 0;
    double fromTime = 0.0;
    double toTime = 0.0;

    std::array<std::deque<BeatData>, kMaxChannels> candidates;
    // One block's worth of records per channel, made at start and reused.
    std::array<std::vector<BeatData>, kMaxChannels> buffers;

    TBeat lastBeat;
    bool hasLastBeat = false;
    TBeat heldBeat;
    bool hasHeldBeat = false;

    TAverager rrAverager{8};
    // The beat count at the averager's latest update, moved on past every
    // premature beat and compensatory pause, which do not count toward its
    // restart.
    int lastRRUpdate = 0;
    // The latest interval ended a premature beat: the next one is its
    // compensatory pause.
    bool prematurePending = false;
    std::array<TAverager, kMaxChannels> energyAverager{TAverager(10), TAverager(10), TAverager(10),
                                                       TAverager(10)};

    // Read buffers of the beat building, kept from beat to beat.
    VectorPropio clipWindow;
    VectorPropio measuredWindow;
    VectorPropio energyWindow;

    std::vector<IQRSDetectorObserver*> observers;
    int notifyDepth = 0;
    bool observersRemoved = false;
};
