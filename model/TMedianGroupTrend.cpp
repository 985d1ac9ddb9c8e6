/*
 * Keeps an upper median per group that is current after each value: the value enters one of two
 * heaps, the heaps are evened out, and the group's result is reread.
 */
#include "model/TMedianGroupTrend.h"

#include <algorithm>
#include <functional>

TMedianGroupTrend::TMedianGroupTrend(int tag, std::string_view description)
    : TGroupTrend(tag, description) {}

// Gives each group empty heaps; accumulate indexes halves unchecked, so this must follow any
// resizing of groups.
void TMedianGroupTrend::resetGroups() { halves.assign(groups.size(), Halves{}); }

void TMedianGroupTrend::accumulate(std::size_t g, double value) {
    halves[g].insert(value);
    groups[g] = halves[g].median();
}

void TMedianGroupTrend::Halves::insert(double value) {
    if (!upper.empty() && value >= upper.front()) {
        upper.push_back(value);
        std::push_heap(upper.begin(), upper.end(), std::greater<>{});
    } else {
        lower.push_back(value);
        std::push_heap(lower.begin(), lower.end());
    }
    rebalance();
}

void TMedianGroupTrend::Halves::rebalance() {
    // Adding 5, 3, 4: the 4 joins 3 in lower, but three values allow lower only one, so 4 moves up
    // and becomes the median.
    const std::size_t lowerSize = (lower.size() + upper.size()) / 2;
    if (lower.size() > lowerSize) {
        std::pop_heap(lower.begin(), lower.end());
        upper.push_back(lower.back());
        lower.pop_back();
        std::push_heap(upper.begin(), upper.end(), std::greater<>{});
    } else if (lower.size() < lowerSize) {
        std::pop_heap(upper.begin(), upper.end(), std::greater<>{});
        lower.push_back(upper.back());
        upper.pop_back();
        std::push_heap(lower.begin(), lower.end());
    }
}

double TMedianGroupTrend::Halves::median() const { return upper.empty() ? 0.0 : upper.front(); }
