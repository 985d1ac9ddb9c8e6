/*
 * Locates the first visible page in the ring and answers with its neighbour to show. Stepping past
 * either end answers with that end page to hide. A step from no page enters at the opposite end.
 */
#include "app/shell/TViewRing.h"

#include "app/shell/StudyViewTable.h"

namespace {

const std::vector<StudyView>& ring() { return StudyViewTable::ring(); }

// Index of the first visible ring page, or -1.
int firstVisible(const TViewRing::IsVisible& isVisible) {
    for (std::size_t i = 0; i < ring().size(); ++i)
        if (isVisible(ring()[i])) return static_cast<int>(i);
    return -1;
}

TViewRing::Step show(std::size_t index) { return {true, ring()[index]}; }

}  // namespace

TViewRing::Step TViewRing::next(const IsVisible& isVisible) {
    const int at = firstVisible(isVisible);
    if (at < 0) return show(0);
    // With five views, index 4 gives 5, the size, so the last is hidden.
    if (at + 1 == static_cast<int>(ring().size())) return {false, ring().back()};
    return show(static_cast<std::size_t>(at + 1));
}

TViewRing::Step TViewRing::previous(const IsVisible& isVisible) {
    const int at = firstVisible(isVisible);
    if (at < 0) return show(ring().size() - 1);
    if (at == 0) return {false, ring().front()};
    return show(static_cast<std::size_t>(at - 1));
}
