#pragma once

// Told of the merges inside a cluster group, synchronously, so that classes
// built while the beats come in can follow them. Not owned by the group.
class IBeatClusterGroupObserver {
public:
    // The cluster with absorbedId has just been merged into the cluster with
    // keptId; the absorbed cluster is deleted afterwards.
    virtual void clustersMerged(int keptId, int absorbedId) = 0;
    // A cluster was removed. No group operation raises it today.
    virtual void clusterRemoved(int id) = 0;

protected:
    ~IBeatClusterGroupObserver() = default;
};
