#include "app/shell/TViewRing.h"

#include <array>

namespace {

constexpr std::array<StudyView, 11> kRing = {StudyView::compressedEcg,
                                             StudyView::classification,
                                             StudyView::arrhythmia,
                                             StudyView::average,
                                             StudyView::graphics,
                                             StudyView::tables,
                                             StudyView::events,
                                             StudyView::conclusion,
                                             StudyView::pr,
                                             StudyView::hrv,
                                             StudyView::qt};

// Index of the first visible ring page, or -1.
int firstVisible(const TViewRing::IsVisible& isVisible) {
    for (std::size_t i = 0; i < kRing.size(); ++i)
        if (isVisible(kRing[i])) return static_cast<int>(i);
    return -1;
}

TViewRing::Step show(std::size_t index) { return {true, kRing[index]}; }

}  // namespace

TViewRing::Step TViewRing::next(const IsVisible& isVisible) {
    const int at = firstVisible(isVisible);
    if (at < 0) return show(0);
    if (at + 1 == static_cast<int>(kRing.size())) return {false, kRing.back()};
    return show(static_cast<std::size_t>(at + 1));
}

TViewRing::Step TViewRing::previous(const IsVisible& isVisible) {
    const int at = firstVisible(isVisible);
    if (at < 0) return show(kRing.size() - 1);
    if (at == 0) return {false, kRing.front()};
    return show(static_cast<std::size_t>(at - 1));
}
