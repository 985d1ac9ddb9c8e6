#include "app/shell/StudyViewTable.h"

#include <array>
#include <cstddef>

namespace {

using A = MainAction;
using P = ViewPanel;
using V = StudyView;

// Columns: view, name, command, panel, in the ring, brings results up to date,
// theme icon, own icon. The study views have no freedesktop icon names but
// the report's preview.
constexpr std::array kRows = std::to_array<StudyViewRow>({
    {V::ECG, "ecg", A::ShowECG, P::Strip, false, false, nullptr, "view-ecg"},
    {V::Data, "data", A::ShowData, P::BeatData, false, false, nullptr, "view-beat-data"},
    {V::CompressedECG, "compressedEcg", A::ShowCompressedECG, P::PageArea, true, false, nullptr,
     "view-compressed-ecg"},
    {V::Classification, "classification", A::ShowClassification, P::PageArea, true, false, nullptr,
     "view-classification"},
    {V::Arrhythmia, "arrhythmia", A::ShowArrhythmia, P::PageArea, true, true, nullptr,
     "view-arrhythmia"},
    {V::Average, "average", A::ShowAverage, P::PageArea, true, true, nullptr, "view-average"},
    {V::Graphics, "graphics", A::ShowGraphics, P::PageArea, true, true, nullptr, "view-graphics"},
    {V::Tables, "tables", A::ShowTables, P::PageArea, true, true, nullptr, "view-tables"},
    {V::Events, "events", A::ShowEvents, P::PageArea, true, false, nullptr, "view-events"},
    {V::Conclusion, "conclusion", A::ShowConclusion, P::PageArea, true, false, nullptr,
     "view-conclusion"},
    {V::PR, "pr", A::ShowPR, P::PageArea, true, true, nullptr, "view-pr"},
    {V::HRV, "hrv", A::ShowHRV, P::PageArea, true, true, nullptr, "view-hrv"},
    {V::QT, "qt", A::ShowQT, P::PageArea, true, true, nullptr, "view-qt"},
    {V::Report, "report", A::ShowReport, P::PageArea, false, false, "document-print-preview",
     "view-report"},
    {V::DataView, "dataView", std::nullopt, P::BesideConclusion, false, false, nullptr, nullptr},
});

constexpr bool rowsInViewOrder() {
    for (std::size_t i = 0; i < kRows.size(); ++i)
        if (kRows[i].view != static_cast<StudyView>(i)) return false;
    return true;
}
// The ring steps by command through the page area.
constexpr bool ringViewsArePagesWithACommand() {
    for (const StudyViewRow& row : kRows)
        if (row.inRing && (row.panel != ViewPanel::PageArea || !row.command)) return false;
    return true;
}
static_assert(kRows.size() == static_cast<std::size_t>(StudyView::Count), "every view has one row");
static_assert(rowsInViewOrder(), "the rows follow StudyView's order");
static_assert(ringViewsArePagesWithACommand(), "a ring view is a page with a command");

}  // namespace

std::span<const StudyViewRow> StudyViewTable::rows() { return kRows; }

const StudyViewRow& StudyViewTable::of(StudyView view) {
    return kRows.at(static_cast<std::size_t>(view));
}

std::string_view StudyViewTable::name(StudyView view) { return of(view).name; }

std::optional<StudyView> StudyViewTable::named(std::string_view name) {
    for (const StudyViewRow& row : kRows)
        if (row.name == name) return row.view;
    return std::nullopt;
}

const std::vector<StudyView>& StudyViewTable::ring() {
    static const std::vector<StudyView> views = [] {
        std::vector<StudyView> inRing;
        for (const StudyViewRow& row : kRows)
            if (row.inRing) inRing.push_back(row.view);
        return inRing;
    }();
    return views;
}
