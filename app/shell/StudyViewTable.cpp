/*
 * Holds the fixed facts about each study view in one compile-time table, with lookups by view, by
 * name and by ring membership. Rows stand in the enumeration's order, which lets of() index
 * directly instead of searching. The static assertions guard that order and the rule for ring
 * views, so a wrong table stops the build.
 */
#include "app/shell/StudyViewTable.h"

#include <array>
#include <cstddef>

#include "app/shell/EnumeratedRows.h"

namespace {

using A = MainAction;
using P = ViewPanel;
using V = StudyView;

// Columns: view, name, command, panel, in the ring, brings results up to date.
constexpr std::array kStudyViewRows = std::to_array<StudyViewRow>({
    {V::ECG, "ecg", A::ShowECG, P::Strip, false, false},
    {V::Data, "data", A::ShowData, P::BeatData, false, false},
    {V::CompressedECG, "compressedEcg", A::ShowCompressedECG, P::PageArea, true, false},
    {V::Classification, "classification", A::ShowClassification, P::PageArea, true, false},
    {V::Arrhythmia, "arrhythmia", A::ShowArrhythmia, P::PageArea, true, true},
    {V::Average, "average", A::ShowAverage, P::PageArea, true, true},
    {V::Graphics, "graphics", A::ShowGraphics, P::PageArea, true, true},
    {V::Tables, "tables", A::ShowTables, P::PageArea, true, true},
    {V::Events, "events", A::ShowEvents, P::PageArea, true, false},
    {V::Conclusion, "conclusion", A::ShowConclusion, P::PageArea, true, false},
    {V::PR, "pr", A::ShowPR, P::PageArea, true, true},
    {V::HRV, "hrv", A::ShowHRV, P::PageArea, true, true},
    {V::QT, "qt", A::ShowQT, P::PageArea, true, true},
    {V::Report, "report", A::ShowReport, P::PageArea, false, false},
    {V::DataView, "dataView", std::nullopt, P::BesideConclusion, false, true},
});

// The ring steps by command through the page area.
constexpr bool ringViewsArePagesWithACommand() {
    // Views outside the ring may lack a command or sit in another panel, as DataView does.
    for (const StudyViewRow& row : kStudyViewRows)
        if (row.inRing && (row.panel != ViewPanel::PageArea || !row.command)) return false;
    return true;
}
// A new enumerator without a row, or two swapped rows, fails here; without this check of() would
// return another view's row.
static_assert(oneRowPerEnumeratorInOrder(kStudyViewRows, &StudyViewRow::view),
              "every view has one row, in StudyView's order");
static_assert(ringViewsArePagesWithACommand(), "a ring view is a page with a command");

}  // namespace

std::span<const StudyViewRow> StudyViewTable::rows() { return kStudyViewRows; }

// Uses the enumerator's value as index; at() throws for a value beyond the last row, such as
// Count.
const StudyViewRow& StudyViewTable::of(StudyView view) {
    return kStudyViewRows.at(static_cast<std::size_t>(view));
}

std::string_view StudyViewTable::name(StudyView view) { return of(view).name; }

// Compares exactly, case included: "compressedEcg" is found, "compressedecg" is not.
std::optional<StudyView> StudyViewTable::named(std::string_view name) {
    for (const StudyViewRow& row : kStudyViewRows)
        if (row.name == name) return row.view;
    return std::nullopt;
}

const std::vector<StudyView>& StudyViewTable::ring() {
    // Built on the first call and then shared, so the returned reference stays valid.
    static const std::vector<StudyView> views = [] {
        std::vector<StudyView> inRing;
        // The ring inherits the table's order, from CompressedECG to QT, so reordering StudyView
        // and its rows also changes the order of stepping.
        for (const StudyViewRow& row : kStudyViewRows)
            if (row.inRing) inRing.push_back(row.view);
        return inRing;
    }();
    return views;
}
