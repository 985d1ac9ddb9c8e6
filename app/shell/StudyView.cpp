/*
 * One table of pairs serves both lookups: viewName scans it by enumerator, viewNamed by text.
 */
#include "app/shell/StudyView.h"

#include <array>
#include <utility>

namespace {

// The row count is part of the type: a surplus row fails to compile, but a missing one leaves a
// blank pair at the end.
constexpr std::array<std::pair<StudyView, std::string_view>, 15> kNames = {{
    {StudyView::ecg, "ecg"},
    {StudyView::data, "data"},
    {StudyView::compressedEcg, "compressedEcg"},
    {StudyView::classification, "classification"},
    {StudyView::graphics, "graphics"},
    {StudyView::report, "report"},
    {StudyView::events, "events"},
    {StudyView::tables, "tables"},
    {StudyView::conclusion, "conclusion"},
    {StudyView::arrhythmia, "arrhythmia"},
    {StudyView::average, "average"},
    {StudyView::hrv, "hrv"},
    {StudyView::qt, "qt"},
    {StudyView::pr, "pr"},
    {StudyView::dataView, "dataView"},
}};

}  // namespace

std::string_view viewName(StudyView view) {
    for (const auto& [each, name] : kNames)
        if (each == view) return name;
    // A view without a row yields an empty name.
    return {};
}

std::optional<StudyView> viewNamed(std::string_view name) {
    for (const auto& [view, each] : kNames)
        if (each == name) return view;
    return std::nullopt;
}
