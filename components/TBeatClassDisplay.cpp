/*
 * Fills the beat grid with the classes of a classification. reselectClasses builds a sorted list
 * of class ids, and the position in that list is the cell number used for drawing, clicks and
 * marks. The selection is held twice, as a cell index and as a class id: code that moves the index
 * calls selectionChanged, which derives the id and emits the signal. The list is rebuilt before
 * each drawing, so a cell number is good only until then.
 */
#include "components/TBeatClassDisplay.h"

#include <QString>
#include <algorithm>

#include "components/GdiCanvas.h"
#include "components/NameCompare.h"
#include "model/TBeatClass.h"
#include "model/TBeatClassification.h"
#include "model/TSignal.h"

TBeatClassDisplay::TBeatClassDisplay(QWidget* parent) : TBeatGridDisplay(parent) {}

void TBeatClassDisplay::setBeatClassification(TBeatClassification* value) {
    classification = value;
    // Comes before recalcSize, which sizes the scroll range from the number of ids.
    reselectClasses();
    recalcSize();
    clearMarks();
    if (classification != nullptr) {
        params.selectedIndex = 0;
        selectionChanged();
    }
    changed();
}

void TBeatClassDisplay::setSelectedTypeLabel(const std::string& label) {
    if (label == typeLabel) return;
    typeLabel = label;
    reselectClasses();
    recalcSize();
    // The old index belongs to the old list, so a new filter starts again at the first cell.
    params.selectedIndex = 0;
    clearMarks();
    selectionChanged();
    changed();
}

void TBeatClassDisplay::setSelectedClassId(int id) {
    if (id == selectedClassId) return;
    const auto it = std::find(classIds.begin(), classIds.end(), id);
    // A class hidden by the filter leaves the selection as it was.
    if (it == classIds.end()) return;
    params.selectedIndex = static_cast<int>(it - classIds.begin());
    selectionChanged();
    changed();
}

int TBeatClassDisplay::getMultipleSelectionCount() const {
    return classification != nullptr ? static_cast<int>(markedCells().size()) : 0;
}

std::vector<int> TBeatClassDisplay::getMultipleSelectionClasses() const {
    std::vector<int> ids;
    if (classification == nullptr) return ids;
    for (int k : markedCells()) {
        // A mark beyond the end of the list has no class and is skipped.
        if (k < static_cast<int>(classIds.size()))
            ids.push_back(classIds[static_cast<std::size_t>(k)]);
    }
    return ids;
}

void TBeatClassDisplay::reselectClasses() {
    classIds.clear();
    if (classification == nullptr) return;
    std::vector<TBeatClass*> classes;
    for (TBeatClass* c = classification->getFirstClass(); c != nullptr;
         c = classification->getNextClass()) {
        if (typeLabel.empty() || sameIgnoringCase(c->getLabel(), typeLabel)) classes.push_back(c);
    }
    // Stable, so classes of equal size keep the classification's order and do not swap cells
    // between drawings: classes 1, 2, 3 with 40, 90, 40 beats give 2, 1, 3.
    std::stable_sort(classes.begin(), classes.end(), [](const TBeatClass* a, const TBeatClass* b) {
        return a->getBeatCount() > b->getBeatCount();
    });
    for (const TBeatClass* c : classes) classIds.push_back(c->getId());
    // Needs the finished list, because the marks are resized to cellCount().
    fitMarks();
}

// Looks the class up by id at each call, and gives null for a cell outside the list, so callers
// must test the result.
TBeatClass* TBeatClassDisplay::classAt(int cell) const {
    if (classification == nullptr || cell < 0 || cell >= static_cast<int>(classIds.size()))
        return nullptr;
    return classification->getClass(classIds[static_cast<std::size_t>(cell)]);
}

void TBeatClassDisplay::drawCell(GdiCanvas& canvas, const CellGrid& grid, int cell, int x, int y) {
    const TBeatClass* cls = classAt(cell);
    if (cls == nullptr) return;
    TSignal* signal = classification->getSignal();
    const int channels = signal != nullptr ? std::min(signal->getChannelCount(), 4) : 0;
    std::vector<VectorPropio> patterns;
    for (int c = 0; c < channels; ++c) patterns.push_back(cls->getAveragePattern(c));
    // A class without a colour entry is drawn in black.
    const QColor color = toQColor(colorCode.classColor(*cls).value_or(0));
    const int marker = signal != nullptr ? signal->getMarkerValue() : TSignal::kNoMarker;
    BeatGridRenderer::drawPatterns(canvas, x, y, grid, patterns, channels, marker, color);
    const QString count = QString::number(cls->getBeatCount());
    canvas.textOut(x + grid.cellWidth - canvas.textWidth(count) - 2, y + 2, count);
}

bool TBeatClassDisplay::clickSelects(int cell) {
    const TBeatClass* cls = classAt(cell);
    return cls != nullptr && cls->getId() != selectedClassId;
}

void TBeatClassDisplay::selectionChanged() {
    const TBeatClass* cls = classAt(params.selectedIndex);
    // An empty list leaves no class at the index, which gives -1.
    selectedClassId = cls != nullptr ? cls->getId() : -1;
    emit selectClass();
}
