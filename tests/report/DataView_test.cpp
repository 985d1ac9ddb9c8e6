// The summary beside the conclusion ("Datos del informe") over a study whose
// classes are edited and whose analyses run again.
#include <gtest/gtest.h>

#include <QTreeWidget>
#include <string>
#include <vector>

#include "report/TFrameDataView.h"
#include "support/ReportVariablesStudy.h"
#include "tests/support/BeatSequence.h"

namespace {

using report_variables_test::ReportVariablesStudy;

// The rows of the summary's section `title`, as the tree shows them.
std::vector<std::string> rowsOf(const TFrameDataView& frame, const std::string& title) {
    std::vector<std::string> rows;
    const QTreeWidgetItem* root = frame.treeDataView->topLevelItem(0);
    for (int s = 0; root != nullptr && s < root->childCount(); ++s) {
        const QTreeWidgetItem* section = root->child(s);
        if (section->text(0).toStdString() != title) continue;
        for (int r = 0; r < section->childCount(); ++r)
            rows.push_back(section->child(r)->text(0).toStdString());
    }
    return rows;
}

// The beats of the ventricular classes, added up from their morphology rows
// ("V: 2", one row a class).
int ventricularBeats(const TFrameDataView& frame) {
    int beats = 0;
    for (const std::string& row : rowsOf(frame, "Latidos - Morfologías"))
        if (row.starts_with("V: ")) beats += std::stoi(row.substr(3));
    return beats;
}

// The ventricular total of its own section ("Total: 2 latidos").
std::string ventricularTotal(const TFrameDataView& frame) {
    return rowsOf(frame, "Extrasístoles Ventriculares").at(0);
}

// A class edit, then the results brought up to date (F5): the ventricular
// total beside the class rows is counted from the classes the rows show, in
// both directions of the edit.
TEST(DataView, TheVentricularTotalFollowsAClassEditOnceTheResultsAreUpdated) {
    const struct {
        const char* name;
        char from;
        const char* to;
        int ventricular;
    } cases[] = {
        {"normal beats made ventricular", 'N', "V", 13},
        {"ventricular beats made normal", 'V', "N", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BeatSequence beats;
        beats.add("N N N N V:0.5 V:0.5 N:1.1 N N N N N N");
        ReportVariablesStudy s{1};
        s.study.beats = &beats.beats();
        s.study.classification = &beats.classification();
        s.study.analyze(nullptr);
        TFrameDataView frame;
        frame.setStudy(&s.study);
        ASSERT_EQ(ventricularBeats(frame), 2);
        ASSERT_EQ(ventricularTotal(frame), "Total: 2 latidos");

        s.study.reclassifyClass(beats.classOf(c.from)->getId(), c.to);
        s.study.analyze(nullptr);
        EXPECT_EQ(ventricularBeats(frame), c.ventricular);
        EXPECT_EQ(ventricularTotal(frame), "Total: " + std::to_string(c.ventricular) + " latidos");
        frame.setStudy(nullptr);
    }
}

}  // namespace
