/*
 * Fills the beat grid with the beats of one class, a cell number being the position in that
 * class's beat list. The class is looked up from its id at each use, so the cell count follows the
 * classification without a cached list. For each cell drawn, a short stretch of signal around the
 * beat is read and normalized, then labelled with its RR value. Selecting a beat, by call, key or
 * click, ends in selectionChanged, which stores the beat id and emits the signal.
 */
#include "components/TBeatSelectionDisplay.h"

#include <QString>
#include <algorithm>

#include "components/GdiCanvas.h"
#include "model/TBeat.h"
#include "model/TBeatClass.h"
#include "model/TBeatClassification.h"
#include "model/TSignal.h"
#include "platform/numbers/NumberText.h"

using platform::truncToInt;

TBeatSelectionDisplay::TBeatSelectionDisplay(QWidget* parent) : TBeatGridDisplay(parent) {}

// Positive ids are ordinary classes, 0 the unclassified beats and -1 the deleted ones. Other ids
// give null, which cellCount turns into an empty grid.
TBeatClass* TBeatSelectionDisplay::getSelectedClass() const {
    if (classification == nullptr) return nullptr;
    if (selectedClassId > 0) return classification->getClass(selectedClassId);
    if (selectedClassId == 0) return classification->getUnclassifiedClass();
    if (selectedClassId == -1) return classification->getDeletedClass();
    return nullptr;
}

int TBeatSelectionDisplay::cellCount() const {
    const TBeatClass* shown = getSelectedClass();
    return shown != nullptr ? shown->getBeatCount() : 0;
}

void TBeatSelectionDisplay::setBeatClassification(TBeatClassification* value) {
    // The class id and the selected index carry over, and selectBeat is not emitted here.
    classification = value;
    recalcSize();
    clearMarks();
    changed();
}

void TBeatSelectionDisplay::setSelectedClassId(int id) {
    if (classification == nullptr || id == selectedClassId) return;
    // Set before recalcSize, because the cell count depends on it.
    selectedClassId = id;
    recalcSize();
    params.selectedIndex = 0;
    clearMarks();
    // After the clearing this gives one unset flag for each beat of the new class.
    fitMarks();
    selectionChanged();
    changed();
}

void TBeatSelectionDisplay::setSelectedBeatId(int id) {
    const TBeatClass* shown = getSelectedClass();
    if (id == selectedBeatId || shown == nullptr) return;
    const std::vector<int>& members = shown->getBeatIds();
    const auto it = std::find(members.begin(), members.end(), id);
    // A beat of another class is ignored; the shown class does not change to find it.
    if (it == members.end()) return;
    params.selectedIndex = static_cast<int>(it - members.begin());
    selectionChanged();
    changed();
}

int TBeatSelectionDisplay::getMultipleSelectionCount() const {
    return hasContent() ? static_cast<int>(markedCells().size()) : 0;
}

std::vector<int> TBeatSelectionDisplay::getMultipleSelectionBeats() const {
    std::vector<int> ids;
    const TBeatClass* shown = getSelectedClass();
    if (shown == nullptr) return ids;
    for (int k : markedCells()) {
        TBeat beat;
        if (shown->getBeat(k, beat)) ids.push_back(beat.id);
    }
    return ids;
}

// Gives 124 for a rate of 250 and 125 for 251.
int TBeatSelectionDisplay::patternLength(int rate) {
    // trunc(rate * 0.5) taken in extended precision: one less than half of
    // an even rate.
    return rate % 2 == 0 ? rate / 2 - 1 : rate / 2;
}

VectorPropio TBeatSelectionDisplay::getBeatPattern(TSignal& signal, const TBeat& beat,
                                                   int channel) {
    const int rate = signal.getSampleRate();
    // At least one element, so that pattern[0] exists even at very low rates.
    const int n = std::max(patternLength(rate), 1);
    // Starts 0.15 s before the fiducial point: at 10 s and rate 250, 9.85 * 250 = 2462.5 gives
    // sample 2462.
    const int start = truncToInt((beat.getChannelValue(channel, TBeat::FIDUCIAL) - 0.15) * rate);
    VectorPropio pattern(n);
    signal.readSamples(channel, start, n, pattern.data());
    const int marker = signal.getMarkerValue();
    bool replaced = false;
    if (signal.getPacemaker()) {
        // The first and last samples are left alone, having only one neighbour. Going left to
        // right, the left neighbour of a replaced sample has already been repaired, unless it is
        // the first.
        for (int i = 1; i + 1 < n; ++i) {
            if (pattern[i] > marker) continue;
            pattern[i] = (pattern[i - 1] + pattern[i + 1]) * 0.5;
            replaced = true;
        }
    }
    // Follows the replacement, as marker values would otherwise distort the mean and the scale.
    pattern.subtractScalar(pattern.mean());
    pattern.normalize();
    // Written last, since normalizing would change it. The first element of a repaired pattern is
    // therefore not a sample.
    if (replaced) pattern[0] = marker;
    return pattern;
}

// Fades from green to red as the beat comes earlier than the reference, reaching full red at half
// a second. With rr 0.6 and reference 0.8, h = trunc(50.8) = 50, so green is 77 and red 100; a
// late beat stays at green 127.
int TBeatSelectionDisplay::rrColor(double rr, double referenceRR) {
    const double d = std::clamp(rr - referenceRR, -0.5, 0.0);
    const int h = truncToInt(127 * (-2 * d));
    return (127 - h) * 256 + 2 * h;
}

QColor TBeatSelectionDisplay::traceColor(const TBeatClass& shown) const {
    if (shown.getId() == -1) return QColor(0xC0, 0xC0, 0xC0);
    if (shown.getId() == 0) return Qt::black;
    // A class without a colour entry gets the same grey as the deleted beats.
    return toQColor(colorCode.classColor(shown).value_or(0xC0C0C0));
}

void TBeatSelectionDisplay::drawCell(GdiCanvas& canvas, const CellGrid& grid, int cell, int x,
                                     int y) {
    const TBeatClass* shown = getSelectedClass();
    TSignal* signal = classification->getSignal();
    TBeat beat;
    if (shown == nullptr || signal == nullptr || !shown->getBeat(cell, beat)) return;
    const int channels = std::min(signal->getChannelCount(), 4);
    std::vector<VectorPropio> patterns;
    for (int c = 0; c < channels; ++c) patterns.push_back(getBeatPattern(*signal, beat, c));
    BeatGridRenderer::drawPatterns(canvas, x, y, grid, patterns, channels,
                                   signal->getMarkerValue() + 1, traceColor(*shown));
    // A cell too narrow for a label of this length shows the trace alone.
    if (canvas.textWidth("RR=0.00") >= grid.cellWidth) return;
    const double rr = beat.getValue(TBeat::RR);
    const QString text =
        QString::fromStdString(rr >= 0 ? "RR=" + platform::formatNumber(rr, 2) : "RR=---");
    canvas.setTextColor(toQColor(rrColor(rr, beat.getValue(TBeat::REFERENCE_RR))));
    canvas.textOut(x + grid.cellWidth - canvas.textWidth(text) - 2, y + 2, text);
}

bool TBeatSelectionDisplay::clickSelects(int cell) {
    const TBeatClass* shown = getSelectedClass();
    TBeat beat;
    return shown != nullptr && shown->getBeat(cell, beat) && beat.id != selectedBeatId;
}

void TBeatSelectionDisplay::selectionChanged() {
    const TBeatClass* shown = getSelectedClass();
    // Without a class the previous beat id stays and nothing is emitted.
    if (shown == nullptr) return;
    TBeat beat;
    // A class without members reports the id of an empty beat record, 0.
    selectedBeatId = shown->getBeat(params.selectedIndex, beat) ? beat.id : 0;
    emit selectBeat();
}
