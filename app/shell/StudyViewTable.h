#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "app/pages/StudyView.h"
#include "app/shell/MainAction.h"

// Where the study window shows a view.
enum class ViewPanel {
    Strip,             // the ECG strip panel, at the bottom
    BeatData,          // the beat data panel, at the right
    PageArea,          // one page at a time above the strip
    BesideConclusion,  // at the right of the conclusion page, in the page area
};

// One row of the table of views.
struct StudyViewRow {
    StudyView view;
    std::string_view name;              // known outside the code (the screenshots' command line)
    std::optional<MainAction> command;  // the command that shows and hides it
    ViewPanel panel;
    bool inRing;      // stepped through by "Vista siguiente" / "Vista anterior"
    bool autoUpdate;  // showing it brings stale results up to date (it shows results)
};

// The table of the study window's views, one row per view in StudyView order
// (checked when compiled); the view commands, the view ring and the study
// window's page layout are built from it. The ring steps through the ring
// views in table order; the "Ver" menu and the toolbar list the panel views'
// commands, then the ring views', in table order (the command table places
// the commands of other views).
class StudyViewTable {
public:
    static std::span<const StudyViewRow> rows();
    static const StudyViewRow& of(StudyView view);
    // The view's name ("ecg", "compressedEcg", ...).
    static std::string_view name(StudyView view);
    // The view of a name (compared exactly); none for a name no view has.
    static std::optional<StudyView> named(std::string_view name);
    // The views in the ring, in ring order.
    static const std::vector<StudyView>& ring();
};
