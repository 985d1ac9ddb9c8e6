#include "app/shell/StudyView.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

// Every view has a name of its own that reads back as the view; a name no
// view has (a misspelling, another letter case) reads as none.
TEST(StudyViewNames, EveryViewReadsBackAndOtherNamesReadAsNone) {
    std::set<std::string_view> names;
    for (int i = 0; i <= static_cast<int>(StudyView::dataView); ++i) {
        const auto view = static_cast<StudyView>(i);
        const std::string_view name = viewName(view);
        EXPECT_FALSE(name.empty()) << i;
        EXPECT_EQ(viewNamed(name), view) << name;
        names.insert(name);
    }
    EXPECT_EQ(names.size(), 15u);
    EXPECT_EQ(viewName(StudyView::compressedEcg), "compressedEcg");
    for (const char* other : {"", "nothing", "ECG", "compressedECG", "dataview"})
        EXPECT_EQ(viewNamed(other), std::nullopt) << other;
}
