#include "app/shell/StudyViewTable.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/shell/TMainActions.h"

// Every view has a name of its own that reads back as the view; a name no
// view has (a misspelling, another letter case) reads as none.
TEST(StudyViewNames, EveryViewReadsBackAndOtherNamesReadAsNone) {
    std::set<std::string_view> names;
    for (const StudyViewRow& row : StudyViewTable::rows()) {
        const std::string_view name = StudyViewTable::name(row.view);
        EXPECT_FALSE(name.empty()) << static_cast<int>(row.view);
        EXPECT_EQ(StudyViewTable::named(name), row.view) << name;
        names.insert(name);
    }
    EXPECT_EQ(names.size(), StudyViewTable::rows().size());
    EXPECT_EQ(StudyViewTable::name(StudyView::CompressedECG), "compressedEcg");
    for (const char* other : {"", "nothing", "ECG", "compressedECG", "dataview"})
        EXPECT_EQ(StudyViewTable::named(other), std::nullopt) << other;
}

// Each view command shows one view, and a view shows through at most one
// command; the ring steps through the page views in the menu's order.
TEST(StudyViewRows, CommandsAndRingFollowTheTable) {
    std::set<MainAction> commands;
    for (const StudyViewRow& row : StudyViewTable::rows()) {
        EXPECT_EQ(&StudyViewTable::of(row.view), &row);
        if (row.command) {
            EXPECT_TRUE(commands.insert(*row.command).second) << row.name;
            EXPECT_EQ(TMainActions::row(*row.command).category, std::string("CategoryView"));
        }
    }
    EXPECT_EQ(commands.size(), TMainActions::viewCommands().size());
    std::vector<std::string_view> ring;
    for (StudyView view : StudyViewTable::ring()) ring.push_back(StudyViewTable::name(view));
    EXPECT_EQ(ring, (std::vector<std::string_view>{"compressedEcg", "classification", "arrhythmia",
                                                   "average", "graphics", "tables", "events",
                                                   "conclusion", "pr", "hrv", "qt"}));
}

// The commands of the panels and of the ring take their places on the "Ver"
// menu and on the toolbar from the view table, so that both list them in
// ring order; another view's command has a place of its own.
TEST(StudyViewRows, PanelAndRingCommandsArePlacedByTheTable) {
    using Kind = TCommandPlace::Kind;
    for (const StudyViewRow& row : StudyViewTable::rows()) {
        if (!row.command) continue;
        const bool byView =
            row.inRing || row.panel == ViewPanel::Strip || row.panel == ViewPanel::BeatData;
        const TCommandRow& command = TMainActions::row(*row.command);
        EXPECT_EQ(command.menu.place.kind == Kind::ByView, byView) << row.name;
        EXPECT_EQ(command.toolbar.kind == Kind::ByView, byView) << row.name;
    }
    std::vector<std::string> shown;
    for (const TLayoutEntry& entry : TMainActions::toolbar())
        shown.push_back(entry.action ? TMainActions::row(*entry.action).name : "-");
    EXPECT_EQ(shown, (std::vector<std::string>{"ShowECG",
                                               "ShowData",
                                               "-",
                                               "ShowCompressedECG",
                                               "ShowClassification",
                                               "ShowArrhythmia",
                                               "ShowAverage",
                                               "ShowGraphics",
                                               "ShowTables",
                                               "ShowEvents",
                                               "ShowConclusion",
                                               "ShowPR",
                                               "ShowHRV",
                                               "ShowQT",
                                               "-",
                                               "ShowReport",
                                               "-",
                                               "StudyData",
                                               "-",
                                               "StudyUpdateResults"}));
}
