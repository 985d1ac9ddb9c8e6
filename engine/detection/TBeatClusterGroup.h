#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/detection/TBeatPatternReader.h"

class IBeatClusterGroupObserver;
class TBeat;
class TBeatCluster;
class TClusterIdAllocator;
class TSignal;
class TWaveletTransform;

// Sorts a stream of beats into clusters of like rhythm and morphology. Each
// beat joins the first cluster it fits, tried from the most populated down
// (limits inclusive: same paced flag, polar channels and polarities, RR within
// 0.1 s, RR ratio within 0.04, QRS width within 0.03 s and correlation at
// least 0.8 on every polar channel), or opens a new cluster. While beats come
// in nothing is merged or removed. absorbGroup then takes over another
// group's clusters and merges every cluster into its nearest earlier
// compatible one by clusterDistance, telling the observers of each merge.
//
// Owns its clusters (those it opened and those it took over) until
// deleteClusters or its destruction, so an abandoned run frees them. The
// signal, transform, id allocator and observers are not owned and must
// outlive the group. Single-threaded.
class TBeatClusterGroup {
public:
    static constexpr double kPreWindow = 0.1;   // s of pattern before the fiducial point
    static constexpr double kPostWindow = 0.2;  // s after it
    static constexpr double kMinCorrelation = 0.8;
    static constexpr double kMaxRRDifference = 0.1;  // s
    static constexpr double kMaxRRRatioDifference = 0.04;
    static constexpr double kMaxQRSWidthDifference = 0.03;  // s

    // New clusters take their ids from `ids` as group `groupIndex`.
    TBeatClusterGroup(TSignal* signal, TWaveletTransform* transform, TClusterIdAllocator& ids,
                      int groupIndex);
    ~TBeatClusterGroup();

    TBeatClusterGroup(const TBeatClusterGroup&) = delete;
    TBeatClusterGroup& operator=(const TBeatClusterGroup&) = delete;

    // Puts the beat into a cluster (an existing one it fits or a new one) and
    // returns that cluster's id. The beat's pattern is read once.
    int addBeat(const TBeat& beat);
    // The first cluster (largest first) the beat fits; null when none.
    TBeatCluster* findCluster(const TBeat& beat);
    // An empty cluster with the next id, appended at the end.
    TBeatCluster* newCluster();
    // Stable sort by beat count, largest first.
    void sortClusters();

    int getClusterCount() const { return static_cast<int>(clusters.size()); }
    // Walks the clusters in their current order; null at the end. The
    // pointers stay valid until the clusters are merged away or deleted.
    TBeatCluster* getFirstCluster();
    TBeatCluster* getNextCluster();

    // Takes over every cluster of `other` (which is left empty) and runs the
    // merge pass over all clusters (also when `other` had none).
    void absorbGroup(TBeatClusterGroup& other);
    // Deletes every cluster.
    void deleteClusters();

    // Appended without a duplicate check; removeObserver removes every entry.
    void addObserver(IBeatClusterGroupObserver* observer);
    void removeObserver(IBeatClusterGroupObserver* observer);

private:
    using ClusterList = std::vector<std::unique_ptr<TBeatCluster>>;

    std::size_t findClusterIndex(const TBeat& beat, const TBeatPatterns& patterns) const;
    bool fits(const TBeatCluster& cluster, const TBeat& beat, const TBeatPatterns& patterns) const;
    void raiseCluster(std::size_t index);
    void mergePass();
    void notifyClustersMerged(int keptId, int absorbedId);

    TSignal* signal;
    TWaveletTransform* transform;
    TClusterIdAllocator& ids;
    int groupIndex;
    TBeatPatternReader patterns;
    ClusterList clusters;
    std::size_t cursor = 0;
    std::vector<IBeatClusterGroupObserver*> observers;
};

// -1.0 when clusters a (the earlier one, which would keep its id) and b may
// not merge: a polarity or the paced flag differs; on a polar channel of a,
// one has a QRS width and the other none, one is narrow (< 0.1 s) and the
// other wide (> 0.12 s), or the widths differ by more than 0.03 s; the mean
// RRs differ by more than 0.1 s or the RR ratios by more than 0.04; or the
// template correlation on a polar channel of a is below 0.8. Otherwise the
// sum of squared normalised differences, between 0 and 4:
//   mean over channels of (width diff / 0.03)^2 + (RR diff / 0.1)^2
//   + (ratio diff / 0.04)^2 + mean over channels of ((1 - corr) / 0.2)^2,
// the channel terms being 0 on channels that are not polar in a.
double clusterDistance(const TBeatCluster& a, const TBeatCluster& b);
