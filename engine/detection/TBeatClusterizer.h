#pragma once

#include <memory>
#include <vector>

#include "engine/detection/IBeatClusterGroupObserver.h"
#include "engine/detection/TBeatClassificator.h"

class TBeatClass;
class TBeatClusterGroup;
class TClusterIdAllocator;
class TWaveletTransform;

// The beat classificator of the detection run. Beats with an RR interval are
// dealt in turn to four cluster groups (0, 1, 2, 3, 0, ...; a beat without RR
// goes to the unclassified class and does not advance the turn). At end the
// groups merge in a tournament (0 absorbs 1, 2 absorbs 3, then 0 absorbs 2;
// stage "merge" at 33, 66 and 100 percent), every surviving cluster becomes
// the class with the cluster's id (stage "classes" at k x 100 / n for the k-th
// of n clusters, largest first), and the base labels the classes (stage
// "labeling").
//
// Cluster ids: 1.. from group 0, 100001.. from group 1, 200001.., 300001..;
// a group that would run into the next group's ids continues from 400001 on,
// shared by all groups (see TClusterIdAllocator).
//
// Modes: in non-live mode (the processing run) classes are built only at end.
// In live mode every clustered beat joins its cluster's class at once and the
// end's merges are applied to the classes as they happen; at end the classes
// that absorbed others are refilled in beat order, so both modes leave the
// same classes with the same members and sums.
//
// Owns its groups and their clusters from begin until end; destroying a
// clusterizer that never reached end (an aborted run) frees them. The
// transform is not owned and must outlive the run; see TBeatClassificator for
// the other objects. Begin and end are called once. Single-threaded.
class TBeatClusterizer : public TBeatClassificator, private IBeatClusterGroupObserver {
public:
    static constexpr int kGroupCount = 4;

    TBeatClusterizer(TWaveletTransform* transform, bool live);
    ~TBeatClusterizer() override;

    // The base's begin, then four empty groups; the turn starts at group 0.
    void begin(TBeatList* beatList, TSignal* signal, TQRSDetector* detector) override;
    // Merges the groups, builds the classes (non-live mode), deletes the
    // groups and clusters, then the base's end (save, unregister, labelling).
    void end() override;

    bool isLive() const { return live; }

protected:
    void classifyBeat(const TBeat& beat) override;

private:
    void createGroup();
    void mergeGroups();
    void fillClasses(TBeatClusterGroup& group);
    void refillMergedClasses(TBeatClusterGroup& group);
    TBeatClass* classFor(int clusterId);

    void clustersMerged(int keptId, int absorbedId) override;
    void clusterRemoved(int id) override;

    TWaveletTransform* transform;
    bool live;
    std::unique_ptr<TClusterIdAllocator> ids;
    std::vector<std::unique_ptr<TBeatClusterGroup>> groups;
    int nextGroup = 0;
    // Live mode: ids of the classes that absorbed another during the merges.
    std::vector<int> mergedClassIds;
};
