/*
 * Drives the clustering of a run and turns clusters into beat classes. After begin, each beat with
 * an RR goes to the next group in turn; end merges the groups down to one, builds or refills the
 * classes from its clusters and then hands over to the base. In live mode classes follow the
 * clusters throughout: classifyBeat adds to them, and merge callbacks from the groups fuse them.
 */
#include "engine/detection/TBeatClusterizer.h"

#include <algorithm>

#include "engine/detection/ClassFilling.h"
#include "engine/detection/TBeatCluster.h"
#include "engine/detection/TBeatClusterGroup.h"
#include "engine/detection/TClusterIdAllocator.h"
#include "model/TBeat.h"
#include "model/TBeatClass.h"
#include "model/TBeatClassification.h"

TBeatClusterizer::TBeatClusterizer(TWaveletTransform* transform, bool live)
    : transform(transform), live(live) {}

// Groups and clusters left by a run that never reached end go with their
// unique_ptrs.
TBeatClusterizer::~TBeatClusterizer() = default;

void TBeatClusterizer::begin(TBeatList* beats, TSignal* signalUnderAnalysis,
                             TQRSDetector* qrsDetector) {
    TBeatClassificator::begin(beats, signalUnderAnalysis, qrsDetector);
    // Old groups go before the allocator is replaced, since each holds a reference to it.
    groups.clear();
    mergedClassIds.clear();
    ids = std::make_unique<TClusterIdAllocator>(kGroupCount);
    for (int g = 0; g < kGroupCount; ++g) createGroup();
    nextGroup = 0;
}

void TBeatClusterizer::createGroup() {
    // The position in the list doubles as the group index for the id allocator, so groups must be
    // created in order.
    const int index = static_cast<int>(groups.size());
    groups.push_back(std::make_unique<TBeatClusterGroup>(signal, transform, *ids, index));
    groups.back()->addObserver(this);
}

void TBeatClusterizer::classifyBeat(const TBeat& beat) {
    // Written as a negation so that a NaN also counts as having no RR.
    if (!(beat.getValue(TBeat::RR) > 0.0)) {
        classification->getUnclassifiedClass()->addBeat(beat.id);
        return;
    }
    const int clusterId = groups[static_cast<std::size_t>(nextGroup)]->addBeat(beat);
    nextGroup = (nextGroup + 1) % kGroupCount;
    if (live) classFor(clusterId)->addBeat(beat.id);
}

TBeatClass* TBeatClusterizer::classFor(int clusterId) {
    TBeatClass* beatClass = classification->getClass(clusterId);
    return beatClass != nullptr ? beatClass : classification->createClass(clusterId);
}

void TBeatClusterizer::end() {
    // Without groups, as when begin never ran, only the base's end is carried out.
    if (!groups.empty()) {
        mergeGroups();
        TBeatClusterGroup& last = *groups.front();
        if (live)
            refillMergedClasses(last);
        else
            fillClasses(last);
        // Clusters are deleted only after filling, which reads the beat ids through pointers into
        // them.
        last.deleteClusters();
        last.removeObserver(this);
        groups.clear();
    }
    TBeatClassificator::end();
}

void TBeatClusterizer::mergeGroups() {
    // Each merge removes one group, so four groups take three merges. A single group would give 0,
    // but then the loop and its division do not run.
    const int total = static_cast<int>(groups.size()) - 1;
    int merged = 0;
    while (groups.size() >= 2) {
        std::vector<std::unique_ptr<TBeatClusterGroup>> kept;
        // Neighbours pair up and the left one absorbs the right, so the first group stays at the
        // front and is the one left for end.
        for (std::size_t i = 0; i + 1 < groups.size(); i += 2) {
            groups[i]->absorbGroup(*groups[i + 1]);
            groups[i + 1]->removeObserver(this);
            groups[i + 1].reset();
            ++merged;
            notifyProgress("merge", static_cast<double>(merged * 100 / total));
            kept.push_back(std::move(groups[i]));
        }
        // A group without a partner passes to the next round unmerged.
        if (groups.size() % 2 == 1) kept.push_back(std::move(groups.back()));
        groups = std::move(kept);
    }
}

void TBeatClusterizer::fillClasses(TBeatClusterGroup& group) {
    std::vector<ClassMembers> members;
    for (TBeatCluster* cluster = group.getFirstCluster(); cluster != nullptr;
         cluster = group.getNextCluster())
        members.push_back({cluster->getId(), &cluster->getBeatIds()});
    // The ids are passed by pointer, so the clusters must stay alive and unchanged until this
    // returns.
    fillClassesInBeatOrder(*classification, members, [this](int filled, int total) {
        notifyProgress("classes", static_cast<double>(filled * 100 / total));
    });
}

// A class that absorbed others holds its beats in merge order, so its sums
// would differ in rounding from the sums of a class filled in beat order;
// refilling it gives the classes of a non-live run bit for bit.
void TBeatClusterizer::refillMergedClasses(TBeatClusterGroup& group) {
    // Sorted for the binary search below; an id listed several times does no harm.
    std::sort(mergedClassIds.begin(), mergedClassIds.end());
    std::vector<ClassMembers> members;
    for (TBeatCluster* cluster = group.getFirstCluster(); cluster != nullptr;
         cluster = group.getNextCluster()) {
        const int id = cluster->getId();
        // A class may absorb another and then be absorbed itself. If 200001 takes 300001 and 1
        // then takes 200001, both 200001 and 1 are listed, but only 1 still has a cluster here and
        // is refilled.
        if (!std::binary_search(mergedClassIds.begin(), mergedClassIds.end(), id)) continue;
        // The old class is dropped first, so that its sums do not carry over into the refilled
        // one.
        classification->deleteClass(id);
        members.push_back({id, &cluster->getBeatIds()});
    }
    fillClassesInBeatOrder(*classification, members, nullptr);
    mergedClassIds.clear();
}

void TBeatClusterizer::clustersMerged(int keptId, int absorbedId) {
    // In non-live mode no classes exist yet during the merges, so there is nothing to fuse.
    if (!live) return;
    classification->mergeClasses(keptId, absorbedId);
    mergedClassIds.push_back(keptId);
}

void TBeatClusterizer::clusterRemoved(int id) {
    if (live) classification->deleteClass(id);
}
