#pragma once

#include <string>
#include <vector>

#include "components/TBeatGridDisplay.h"

class TBeatClass;
class TBeatClassification;

// The grid of beat classes, largest first: each cell shows the class's
// average pattern per channel in the colour of its beat type and its number
// of beats. A label filter shows only the classes of one whole label. The
// classification is not owned; the owner calls updateGraphic after changing
// it (every drawing collects and sorts the classes again).
class TBeatClassDisplay : public TBeatGridDisplay {
    Q_OBJECT

public:
    explicit TBeatClassDisplay(QWidget* parent = nullptr);

    // Selects the first cell and reports it when not null.
    void setBeatClassification(TBeatClassification* classification);
    // Empty shows every class; compared with whole labels, ignoring case.
    void setSelectedTypeLabel(const std::string& label);
    const std::string& getSelectedTypeLabel() const { return typeLabel; }
    // Selects the cell of that class when one is shown (no scrolling).
    void setSelectedClassId(int id);
    // -1 when no class is shown.
    int getSelectedClassId() const { return selectedClassId; }
    int getMultipleSelectionCount() const;
    // Ids of the marked classes in cell order.
    std::vector<int> getMultipleSelectionClasses() const;
    const std::vector<int>& getClassIds() const { return classIds; }

signals:
    void selectClass();

protected:
    int cellCount() const override { return static_cast<int>(classIds.size()); }
    bool hasContent() const override { return classification != nullptr; }
    void prepare() override { reselectClasses(); }
    void drawCell(GdiCanvas& canvas, const CellGrid& grid, int cell, int x, int y) override;
    bool clickSelects(int cell) override;
    void selectionChanged() override;

private:
    void reselectClasses();
    TBeatClass* classAt(int cell) const;

    TBeatClassification* classification = nullptr;
    std::string typeLabel;
    std::vector<int> classIds;
    int selectedClassId = -1;
};
