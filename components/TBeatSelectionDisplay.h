#pragma once

#include <vector>

#include "components/TBeatGridDisplay.h"
#include "model/VectorPropio.h"

class TBeat;
class TBeatClass;
class TBeatClassification;
class TSignal;

// The gallery of the beats of one class, in the class's member order: each
// cell shows the beat's own pattern per channel and its RR interval coloured
// from green (on time) to red (0.5 s or more early). Class id 0 shows the
// unclassified beats, -1 the deleted ones. The classification is not owned.
class TBeatSelectionDisplay : public TBeatGridDisplay {
    Q_OBJECT

public:
    static constexpr int kNoClass = -999;

    explicit TBeatSelectionDisplay(QWidget* parent = nullptr);

    // Keeps the shown class id; fires nothing.
    void setBeatClassification(TBeatClassification* classification);
    void setSelectedClassId(int id);
    // Selects the cell of that member beat (no scrolling); nothing for a beat
    // of another class.
    void setSelectedBeatId(int id);
    int getSelectedClassId() const { return selectedClassId; }
    int getSelectedBeatId() const { return selectedBeatId; }
    // The class shown, or null.
    TBeatClass* getSelectedClass() const;
    int getMultipleSelectionCount() const;
    // Ids of the marked beats in cell order.
    std::vector<int> getMultipleSelectionBeats() const;

    // A beat's pattern on a channel: rate / 2 - 1 values (even rates; rate / 2
    // for odd ones) from 0.15 s before its fiducial point, pacemaker spikes
    // smoothed (the first value then set to the marker as the paced sign),
    // mean removed, scaled to unit length.
    static VectorPropio getBeatPattern(TSignal& signal, const TBeat& beat, int channel);
    static int patternLength(int rate);
    // The RR text's colour (0x00BBGGRR): green at or above the reference,
    // red 0.5 s or more short of it.
    static int rrColor(double rr, double referenceRR);

signals:
    void selectBeat();

protected:
    int cellCount() const override;
    bool hasContent() const override { return getSelectedClass() != nullptr; }
    void prepare() override { fitMarks(); }
    void drawCell(GdiCanvas& canvas, const CellGrid& grid, int cell, int x, int y) override;
    bool clickSelects(int cell) override;
    void selectionChanged() override;

private:
    QColor traceColor(const TBeatClass& shown) const;

    TBeatClassification* classification = nullptr;
    int selectedClassId = kNoClass;
    int selectedBeatId = -1;
};
