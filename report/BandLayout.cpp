#include "report/BandLayout.h"

#include <algorithm>

#include "report/VariableText.h"

namespace report {

BandLayout::BandLayout(const ReportBand& band, const ReportEvents& events, int sheetNumber)
    : bandHeight(band.height), splittable(band.maySplit) {
    copyObjects(band, events, sheetNumber);
    growObjects();
    shiftObjects();
    extendToBandBottom();
    restoreDrawingOrder();
    if (band.stretch && !items.empty()) bandHeight = lowestBottom();
}

void BandLayout::copyObjects(const ReportBand& band, const ReportEvents& events, int sheetNumber) {
    VariableText substitute(events.getValue, sheetNumber);
    std::vector<std::size_t> order(band.objects.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return band.objects[a]->top < band.objects[b]->top;
    });
    for (std::size_t index : order) {
        const ReportObject* source = band.objects[index].get();
        if (!source->visible) continue;
        auto copy = source->clone();
        if (events.beforePrint) events.beforePrint(*copy);
        if (!copy->visible) continue;
        copy->substituteVariables(substitute);
        originalTop.push_back(copy->top);
        originalBottom.push_back(copy->top + copy->height);
        bandIndex.push_back(index);
        items.push_back(std::move(copy));
    }
}

void BandLayout::growObjects() {
    for (auto& object : items)
        if (object->grow != GrowMode::None)
            object->height = std::max(object->height, object->contentHeight());
}

// Objects are in order of their original top, so every object above one has
// its final place when that one is moved.
void BandLayout::shiftObjects() {
    for (std::size_t i = 0; i < items.size(); ++i) {
        ReportObject& o = *items[i];
        if (o.shift == ShiftMode::Fixed) continue;
        double move = 0;
        for (std::size_t k = 0; k < i; ++k) {
            const ReportObject& above = *items[k];
            bool overlapsX = above.left < o.left + o.width && o.left < above.left + above.width;
            if (!overlapsX || originalBottom[k] > originalTop[i]) continue;
            double bottom = above.top + above.height;
            if (o.shift == ShiftMode::WhenOverlapped)
                move = std::max(move, bottom - originalTop[i]);
            else
                move = std::max(move, bottom - originalBottom[k]);
        }
        o.top = originalTop[i] + std::max(0.0, move);
    }
}

void BandLayout::extendToBandBottom() {
    double bottom = lowestBottom();
    for (auto& object : items)
        if (object->grow == GrowMode::GrowsToBandBottom) object->height = bottom - object->top;
}

// Objects are drawn in the band's order, whatever their tops: a view placed
// over a shape later in the band still covers it.
void BandLayout::restoreDrawingOrder() {
    std::vector<std::size_t> order(items.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return bandIndex[a] < bandIndex[b]; });
    std::vector<std::unique_ptr<ReportObject>> drawn;
    for (std::size_t i : order) drawn.push_back(std::move(items[i]));
    items = std::move(drawn);
}

double BandLayout::lowestBottom() const {
    double bottom = 0;
    for (const auto& object : items) bottom = std::max(bottom, object->top + object->height);
    return bottom;
}

std::unique_ptr<BandLayout> BandLayout::splitAt(double available) {
    if (std::none_of(items.begin(), items.end(), [&](auto& o) { return o->top < available; }))
        return nullptr;
    std::unique_ptr<BandLayout> rest(new BandLayout);
    rest->splittable = splittable;
    std::vector<Growth> growths;
    std::vector<std::unique_ptr<ReportObject>> kept;
    for (auto& object : items) {
        if (object->top >= available) {
            object->top -= available;
            rest->items.push_back(std::move(object));
            continue;
        }
        const double restBottom = object->top + object->height - available;
        if (restBottom > 0) {
            if (auto tail = object->splitAt(available - object->top)) {
                growths.push_back({*tail, restBottom, tail->height});
                rest->items.push_back(std::move(tail));
            } else if (object->top > 0) {
                // What cannot be cut would run into the footer: it goes whole
                // to the next sheet (where, at its top, it stays).
                object->top = 0;
                growths.push_back({*object, restBottom, object->height});
                rest->items.push_back(std::move(object));
                continue;
            }
        }
        kept.push_back(std::move(object));
    }
    items = std::move(kept);
    rest->pushBelow(growths);
    rest->extendToBandBottom();
    rest->bandHeight = std::max(bandHeight - available, rest->lowestBottom());
    bandHeight = available;
    return rest;
}

// A tail starts at a line, so it may need more room than was left of its
// object below the cut; what lay below it and moves with growth moves down
// as far, the signature below a conclusion for one.
void BandLayout::pushBelow(const std::vector<Growth>& growths) {
    for (auto& object : items) {
        if (object->shift == ShiftMode::Fixed) continue;
        double move = 0;
        for (const Growth& grown : growths) {
            const ReportObject& above = grown.object;
            const bool overlapsX = above.left < object->left + object->width &&
                                   object->left < above.left + above.width;
            if (&above == object.get() || !overlapsX || object->top < grown.oldBottom) continue;
            move = std::max(move, grown.newBottom - grown.oldBottom);
        }
        object->top += move;
    }
}

}  // namespace report
