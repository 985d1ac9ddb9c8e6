/*
 * Assigns beats to clusters one at a time and later fuses whole groups. addBeat reads the patterns
 * once, takes the first cluster whose limits hold or opens one, and moves the grown cluster
 * forward so that the list stays ordered by beat count. absorbGroup appends the other group's
 * clusters, sorts, runs the merge pass and sorts again. List order matters throughout: it decides
 * which cluster a beat tries first and which id survives a merge.
 */
#include "engine/detection/TBeatClusterGroup.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>

#include "engine/detection/ConvolutionPeak.h"
#include "engine/detection/IBeatClusterGroupObserver.h"
#include "engine/detection/TBeatCluster.h"
#include "engine/detection/TClusterIdAllocator.h"
#include "model/TBeat.h"

namespace {

// Start of the search for the nearest cluster: above every possible distance.
constexpr double kNoDistance = 999999.9;
// Widths from 0.1 to 0.12 s are neither narrow nor wide. The pair 0.095 and 0.122 s differs by
// only 0.027 s, within the 0.03 s limit, yet is refused as narrow against wide.
constexpr double kNarrowQRS = 0.1;  // s; below it a mean width is narrow
constexpr double kWideQRS = 0.12;   // s; above it wide

constexpr double square(double x) { return x * x; }

// Width term of one polar channel of a, or -1.0 for an incompatible pair.
double widthTerm(double wa, double wb) {
    const bool hasA = wa > 0.0;
    const bool hasB = wb > 0.0;
    if (!hasA && !hasB) return 0.0;
    if (hasA != hasB) return -1.0;
    const bool narrowAgainstWide =
        (wa < kNarrowQRS && wb > kWideQRS) || (wb < kNarrowQRS && wa > kWideQRS);
    const double e = std::fabs(wa - wb);
    if (narrowAgainstWide || e > TBeatClusterGroup::kMaxQRSWidthDifference) return -1.0;
    // Scaled to 0..1: widths of 0.09 and 0.105 s give 0.015 / 0.03 = 0.5.
    return e / TBeatClusterGroup::kMaxQRSWidthDifference;
}

bool sameSignature(const TBeatCluster& a, const TBeatCluster& b) {
    for (int c = 0; c < a.getChannelCount(); ++c)
        if (a.getPolarity(c) != b.getPolarity(c)) return false;
    return a.isPaced() == b.isPaced();
}

// Sum over the channels of the squared width terms; -1.0 when one fails.
double widthTerms(const TBeatCluster& a, const TBeatCluster& b) {
    double sum = 0.0;
    for (int c = 0; c < a.getChannelCount(); ++c) {
        // clusterDistance checks the signatures first, so a channel polar in a is polar in b too.
        if (!a.isPolarChannel(c)) continue;
        const double w = widthTerm(a.getMeanQRSWidth(c), b.getMeanQRSWidth(c));
        if (w < 0.0) return -1.0;
        sum += square(w);
    }
    return sum;
}

// Sum over the channels of the squared correlation terms; -1.0 when one fails.
double correlationTerms(const TBeatCluster& a, const TBeatCluster& b) {
    const double span = 1.0 - TBeatClusterGroup::kMinCorrelation;
    double sum = 0.0;
    for (int c = 0; c < a.getChannelCount(); ++c) {
        if (!a.isPolarChannel(c)) continue;
        const double m = convolutionPeakReversed(a.getTemplate(c), b.getTemplate(c));
        if (m < TBeatClusterGroup::kMinCorrelation) return -1.0;
        // A correlation of 0.9 gives (0.1 / 0.2) squared, 0.25; at the limit of 0.8 the term
        // reaches 1.
        sum += square((1.0 - m) / span);
    }
    return sum;
}

// Clusters of different polarities or paced flags never merge, so the merge
// pass only compares clusters of one signature.
using Signature = std::pair<std::array<int, TBeatCluster::kMaxChannels>, bool>;

// Channels beyond the signal's count stay 0, so they never tell two keys apart. A merge leaves
// polarities and paced flag alone, so a cluster's key holds for the whole pass.
Signature signatureOf(const TBeatCluster& cluster) {
    Signature s{{}, cluster.isPaced()};
    for (int c = 0; c < cluster.getChannelCount(); ++c)
        s.first[static_cast<std::size_t>(c)] = cluster.getPolarity(c);
    return s;
}

}  // namespace

// The correlation over all lags comes last, so that pairs failing a simple comparison skip it.
double clusterDistance(const TBeatCluster& a, const TBeatCluster& b) {
    if (!sameSignature(a, b)) return -1.0;
    const double widths = widthTerms(a, b);
    if (widths < 0.0) return -1.0;
    const double rr = std::fabs(a.getMeanRR() - b.getMeanRR());
    if (rr > TBeatClusterGroup::kMaxRRDifference) return -1.0;
    const double ratio = std::fabs(a.getMeanRRRatio() - b.getMeanRRRatio());
    if (ratio > TBeatClusterGroup::kMaxRRRatioDifference) return -1.0;
    const double correlations = correlationTerms(a, b);
    if (correlations < 0.0) return -1.0;
    const double n = a.getChannelCount();
    // Non-polar channels add 0 but still count in n. With two polar channels, width terms of 0.5,
    // RRs 0.05 s apart, ratios 0.02 apart and correlations of 0.9, each of the four parts is 0.25
    // and the distance 1.0.
    return widths / n + square(rr / TBeatClusterGroup::kMaxRRDifference) +
           square(ratio / TBeatClusterGroup::kMaxRRRatioDifference) + correlations / n;
}

// The group's reader uses the same windows as the clusters it opens, so patterns read here line up
// with their templates.
TBeatClusterGroup::TBeatClusterGroup(TSignal* signal, TWaveletTransform* transform,
                                     TClusterIdAllocator& ids, int groupIndex)
    : signal(signal),
      transform(transform),
      ids(ids),
      groupIndex(groupIndex),
      patterns(signal, transform, kPreWindow, kPostWindow) {}

// Defined here because destroying the unique_ptrs needs the complete TBeatCluster, which the
// header only forward-declares.
TBeatClusterGroup::~TBeatClusterGroup() = default;

int TBeatClusterGroup::addBeat(const TBeat& beat) {
    const TBeatPatterns beatPatterns = patterns.readAll(beat);
    std::size_t index = findClusterIndex(beat, beatPatterns);
    // An index equal to the list size means that no cluster fits. The new cluster takes the beat
    // without a fit test, since its means are still zero.
    if (index == clusters.size()) {
        newCluster();
        index = clusters.size() - 1;
    }
    // The reference survives raiseCluster, which swaps the owning pointers and not the clusters
    // themselves.
    TBeatCluster& cluster = *clusters[index];
    cluster.addBeat(beat, beatPatterns);
    // Only the grown cluster can be out of place.
    raiseCluster(index);
    return cluster.getId();
}

TBeatCluster* TBeatClusterGroup::findCluster(const TBeat& beat) {
    const std::size_t index = findClusterIndex(beat, patterns.readAll(beat));
    return index < clusters.size() ? clusters[index].get() : nullptr;
}

std::size_t TBeatClusterGroup::findClusterIndex(const TBeat& beat,
                                                const TBeatPatterns& beatPatterns) const {
    // The first fit wins even if a later cluster would be closer.
    for (std::size_t i = 0; i < clusters.size(); ++i)
        if (fits(*clusters[i], beat, beatPatterns)) return i;
    return clusters.size();
}

bool TBeatClusterGroup::fits(const TBeatCluster& cluster, const TBeat& beat,
                             const TBeatPatterns& beatPatterns) const {
    if (cluster.isPaced() != beat.hasValue(TBeat::PACEMAKER_SPIKE) ||
        !cluster.matchesPolarChannels(beat) || !cluster.matchesPolarities(beat) ||
        cluster.getRRDifference(beat) > kMaxRRDifference ||
        cluster.getRRRatioDifference(beat) > kMaxRRRatioDifference)
        return false;
    const int channels = cluster.getChannelCount();
    // Widths are checked on all polar channels before the first correlation is computed.
    for (int c = 0; c < channels; ++c)
        if (cluster.isPolarChannel(c) &&
            cluster.getQRSWidthDifference(beat, c) > kMaxQRSWidthDifference)
            return false;
    for (int c = 0; c < channels; ++c)
        if (cluster.isPolarChannel(c) && cluster.getCorrelation(beatPatterns, c) < kMinCorrelation)
            return false;
    return true;
}

TBeatCluster* TBeatClusterGroup::newCluster() {
    clusters.push_back(std::make_unique<TBeatCluster>(ids.takeId(groupIndex), signal, transform,
                                                      kPreWindow, kPostWindow));
    return clusters.back().get();
}

void TBeatClusterGroup::raiseCluster(std::size_t index) {
    const int count = clusters[index]->getBeatCount();
    // Strict comparison keeps ties in place: with counts 5, 3, 3, 3, a last cluster growing to 4
    // moves to second place.
    for (; index > 0 && clusters[index - 1]->getBeatCount() < count; --index)
        std::swap(clusters[index - 1], clusters[index]);
}

void TBeatClusterGroup::sortClusters() {
    // Stability lets clusters of equal count keep their order, which in absorbGroup puts this
    // group's ahead of the absorbed ones.
    std::stable_sort(clusters.begin(), clusters.end(), [](const auto& a, const auto& b) {
        return a->getBeatCount() > b->getBeatCount();
    });
}

TBeatCluster* TBeatClusterGroup::getFirstCluster() {
    cursor = 0;
    return getNextCluster();
}

TBeatCluster* TBeatClusterGroup::getNextCluster() {
    return cursor < clusters.size() ? clusters[cursor++].get() : nullptr;
}

void TBeatClusterGroup::absorbGroup(TBeatClusterGroup& other) {
    // Only ownership moves; the cluster objects and their ids stay as they are.
    for (auto& cluster : other.clusters) clusters.push_back(std::move(cluster));
    other.clusters.clear();
    other.cursor = 0;
    // Sorting first makes the more populated cluster the earlier one, so it keeps its id. Merging
    // changes the counts, hence the second sort.
    sortClusters();
    mergePass();
    sortClusters();
}

void TBeatClusterGroup::mergePass() {
    const std::size_t n = clusters.size();
    std::vector<bool> absorbed(n, false);
    // Earlier clusters of each signature, in list order.
    std::map<Signature, std::vector<std::size_t>> earlier;
    for (std::size_t j = 0; j < n; ++j) {
        std::vector<std::size_t>& candidates = earlier[signatureOf(*clusters[j])];
        double best = kNoDistance;
        std::size_t nearest = n;
        // Candidates are earlier clusters that were not absorbed themselves, so a merge target is
        // still live.
        for (std::size_t i : candidates) {
            const double d = clusterDistance(*clusters[i], *clusters[j]);
            // A negative distance marks an incompatible pair; among equal distances the earliest
            // cluster wins.
            if (d >= 0.0 && d < best) {
                best = d;
                nearest = i;
            }
        }
        if (nearest == n) {
            candidates.push_back(j);
            continue;
        }
        // This shifts the target's means and template, so later clusters are compared with the
        // updated values.
        clusters[nearest]->merge(*clusters[j]);
        notifyClustersMerged(clusters[nearest]->getId(), clusters[j]->getId());
        // Only marked here, because removing it now would shift the indices held in the candidate
        // lists.
        absorbed[j] = true;
    }
    // Closes the gaps in order. The write position never passes the read position, and the final
    // resize drops the leftover tail.
    std::size_t kept = 0;
    for (std::size_t j = 0; j < n; ++j)
        if (!absorbed[j]) clusters[kept++] = std::move(clusters[j]);
    clusters.resize(kept);
    cursor = 0;
}

void TBeatClusterGroup::deleteClusters() {
    clusters.clear();
    cursor = 0;
}

void TBeatClusterGroup::addObserver(IBeatClusterGroupObserver* observer) {
    observers.push_back(observer);
}

void TBeatClusterGroup::removeObserver(IBeatClusterGroupObserver* observer) {
    std::erase(observers, observer);
}

void TBeatClusterGroup::notifyClustersMerged(int keptId, int absorbedId) {
    // A copy, so that an observer may unregister from inside the call.
    const std::vector<IBeatClusterGroupObserver*> current = observers;
    // An observer removed during this loop still gets its call from the copy, so it must exist
    // until the loop ends.
    for (IBeatClusterGroupObserver* observer : current)
        observer->clustersMerged(keptId, absorbedId);
}
