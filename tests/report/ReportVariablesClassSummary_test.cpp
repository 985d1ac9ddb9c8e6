// The beat count per class label of "classification/beatCountPerLabel".
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "model/TBeatClass.h"
#include "platform/text/Translation.h"
#include "report/ReportClassSummary.h"
#include "support/ReportVariablesStudy.h"
#include "tests/support/MemoryBeatClassification.h"
#include "tests/support/MemoryBeatList.h"
#include "tests/support/TestTypeLabels.h"

using report_variables_test::ReportVariablesStudy;

namespace {

// Checks the text that lists, for each class label, how many beats it has and their share of the
// classified total. Each test builds classes through addClass, which labels a new class and gives
// it the next unused beat ids, then reads the summary by its variable name. The study keeps a raw
// pointer to the classification, which in turn was given the address of the beat list, so the
// members are declared in that order and destroyed in reverse.
struct ReportVariablesClassSummary : testing::Test {
    ReportVariablesClassSummary() {
        useTestTypeLabels();
        classes = std::make_unique<MemoryBeatClassification>(nullptr, &beats);
        s.study.classification = classes.get();
    }
    // A class with `count` member beats under `label`.
    void addClass(const std::string& label, int count) {
        TBeatClass* c = classes->newClass();
        classes->labelClass(c->getId(), label);
        std::vector<int> ids(static_cast<std::size_t>(count));
        // Ids run on from class to class: after 900 beats under "N" (0 to 899), the next class
        // starts at 900, so no beat belongs to two classes.
        std::iota(ids.begin(), ids.end(), nextBeat);
        nextBeat += count;
        c->setBeatIds(ids);
    }
    // The line start of a type as the summary writes it.
    static std::string type(int code) { return typeLabel(code); }

    MemoryBeatList beats;
    std::unique_ptr<MemoryBeatClassification> classes;
    ReportVariablesStudy s;
    int nextBeat = 0;
};

TEST_F(ReportVariablesClassSummary, ListsEachLabelWithItsShareOfTheClassifiedBeats) {
    addClass("N", 900);
    addClass("V", 100);
    // The 50 "U" beats get no line and stay out of the total: 900 of 1000 is 90.00%, not 900 of
    // 1050. The empty "S" class gets no line either.
    addClass("U", 50);
    addClass("S", 0);
    EXPECT_EQ(s.text("classification/beatCountPerLabel"),
              type(0) + ": 900 - (90.00%)\n" + type(1) + ": 100 - (10.00%)\n" +
                  "\nTotal de latidos clasificados: 1000\n");
}

TEST_F(ReportVariablesClassSummary, KeepsTheSubtypeAfterTheTypeLabel) {
    classes->addSubtypeLabel(0, "RR prematuro");
    addClass("N", 2);
    addClass("N/RR prematuro", 1);
    // A second class with the same label joins the first line: 2 + 1 = 3 of 4 beats, although the
    // subtype's class came between them.
    addClass("N", 1);
    EXPECT_EQ(s.text("classification/beatCountPerLabel"),
              type(0) + ": 3 - (75.00%)\n" + type(0) + "/RR prematuro: 1 - (25.00%)\n" +
                  "\nTotal de latidos clasificados: 4\n");
}

TEST_F(ReportVariablesClassSummary, RoundsThePercentageToTwoDecimalsWithAPoint) {
    addClass("N", 2);
    addClass("V", 1);
    // The user's decimal comma must not reach the percentages: 2 of 3 still prints as 66.67%.
    s.context.formatSettings.decimalSeparator = ",";
    EXPECT_EQ(s.text("classification/beatCountPerLabel"),
              type(0) + ": 2 - (66.67%)\n" + type(1) + ": 1 - (33.33%)\n" +
                  "\nTotal de latidos clasificados: 3\n");
}

TEST_F(ReportVariablesClassSummary, GivesOnlyTheTotalWithoutClassifiedBeats) {
    addClass("U", 5);
    EXPECT_EQ(s.text("classification/beatCountPerLabel"), "\nTotal de latidos clasificados: 0\n");
    // Without a classification the variable is not answered at all, unlike the zero total above.
    s.study.classification = nullptr;
    EXPECT_EQ(s.text("classification/beatCountPerLabel"), "<untouched>");
}

// The translated total line gets the count in place of its "%i"; any other
// "%" of a translation is copied as it stands.
TEST_F(ReportVariablesClassSummary, PutsTheTotalIntoTheTranslatedLine) {
    addClass("N", 7);
    const std::string previous = platform::language();
    platform::setLanguage("en");
    const std::string text = s.text("classification/beatCountPerLabel");
    // Read while English is still set, so the expected label is in the same language as the text.
    const std::string normal = type(0);
    // The language is shared state, so it is put back before the check.
    platform::setLanguage(previous);
    EXPECT_EQ(text, normal + ": 7 - (100.00%)\n\nTotal classified beats: 7\n");
}

}  // namespace
