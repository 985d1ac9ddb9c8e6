/*
 * Drives the study chooser through its own methods and widgets over four studies that the fixture
 * adds. Text in the search box refilters the list at once, a column click reorders it, and OK
 * either ends with result 1 or refuses with a message and leaves the result at 0. The list tests
 * read the visible order back as study ids. The date sort is also checked on bare rows without a
 * form, and the modal run is played by a script.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "app/dialogs/TFormOpenStudy.h"
#include "app/support/AppFixtures.h"
#include "platform/Errors.h"
#include "platform/numbers/Formatting.h"
#include "support/qt/ScriptedModalRunner.h"
#include "support/qt/ScriptedUserPrompt.h"

namespace {

class StudyChooser : public ::testing::Test {
protected:
    StudyChooser() {
        // The format settings are shared by the whole process, so they are put to their defaults
        // first; the date text expected in the row test depends on them.
        platform::setFormatSettings(platform::FormatSettings{});
        database.addStudy(1, 2, "20260105080000", "Pérez", "Ana");
        database.addStudy(2, 1, "20260110090000", "GARCÍA", "Luis");
        database.addStudy(3, 2, "20251231235900", "Ñandú", "Élida");
        // The edge case of the fixture: a date that cannot be read and null names. It must still
        // get a row, sort last by date and show "--" as surname.
        database.addStudy(4, 0, "not a date", nullptr, nullptr);
        form = std::make_unique<TFormOpenStudy>(database);
        form->FormShow();
    }
    // The first column of the rows, top to bottom.
    std::vector<int> shownIds() const {
        std::vector<int> ids;
        for (int i = 0; i < form->list()->topLevelItemCount(); ++i)
            ids.push_back(form->list()->topLevelItem(i)->text(0).toInt());
        return ids;
    }
    // Declared before the form, which is built on it, so the form is destroyed first.
    ListedDatabase database;
    std::unique_ptr<TFormOpenStudy> form;
};

}  // namespace

// The typed text is trimmed and lower-cased with its accents, the stored names only from A to Z. "
// PÉR  " becomes "pér" and finds "pérez", but "garcía" misses "GARCÍA", which becomes "garcÍa".
// Accents are not folded either, so "per" finds nothing.
TEST_F(StudyChooser, FilterMatchesSurnameOrNameLowerCasedInAToZOnly) {
    const struct {
        const char* typed;
        std::vector<int> ids;
    } cases[] = {
        {"", {4, 3, 2, 1}}, {"  PÉR  ", {1}}, {"per", {}},   {"garcía", {}},
        {"garc", {2}},      {"a", {3, 2, 1}}, {"luis", {2}}, {"Ñ", {}},
        {"ñandú", {}},      {"élida", {}},    {"zz", {}},
    };
    for (const auto& c : cases) {
        form->searchBox()->setText(QString::fromUtf8(c.typed));
        EXPECT_EQ(shownIds(), c.ids) << c.typed;
    }
    const auto row = form->list()->topLevelItem(0);
    form->searchBox()->clear();
    // With the search empty again the first row is study 4, whose null surname shows as "--".
    EXPECT_EQ(form->list()->topLevelItem(0)->text(1).toStdString(), "--");
    (void)row;
}

TEST_F(StudyChooser, RowsShowDateAndTranslatedState) {
    form->searchBox()->setText("luis");
    const QTreeWidgetItem* row = form->list()->topLevelItem(0);
    // The stored stamp 20260110090000 is shown day first and without its seconds.
    EXPECT_EQ(row->text(3).toStdString(), "10/01/2026 09:00");
    EXPECT_EQ(row->text(4).toStdString(), "Adquirido");
    EXPECT_TRUE(form->list()->currentItem() == row) << "the one row left is selected";
    EXPECT_TRUE(form->okButton()->isEnabled());
}

TEST_F(StudyChooser, ColumnClicksSortAndTheOrderCarriesOver) {
    EXPECT_EQ(shownIds(), (std::vector<int>{4, 3, 2, 1}));
    // Ids are already the sort column, so this click turns the direction from 1 to -1, which for
    // ids means ascending.
    form->listStudiesColumnClick(0);
    EXPECT_EQ(shownIds(), (std::vector<int>{1, 2, 3, 4}));
    form->listStudiesColumnClick(1);  // surnames Z to A: the direction stays -1
    EXPECT_EQ(shownIds(), (std::vector<int>{3, 1, 2, 4}));
    form->listStudiesColumnClick(3);  // dates earliest first with -1; unreadable last
    EXPECT_EQ(shownIds(), (std::vector<int>{3, 1, 2, 4}));
    form->listStudiesColumnClick(3);  // latest first
    EXPECT_EQ(shownIds(), (std::vector<int>{2, 1, 3, 4}));
    // Showing the form again keeps both the column and the direction of the last click.
    form->FormShow();
    EXPECT_EQ(shownIds(), (std::vector<int>{2, 1, 3, 4}));
}

TEST(StudyChooserSort, DateOrderIsAValidOrderingWithEqualAndUnreadableDates) {
    using Row = TFormOpenStudy::Row;
    std::vector<Row> rows;
    for (int i = 0; i < 40; ++i) {
        Row row;
        row.id = i;
        // Ids divisible by 5 get no date and the others share three dates, so there are many ties:
        // the order begins with 2, 8, 11 and ends with the undated 0, 5, 10 and so on.
        if (i % 5 != 0) row.date = 46000.0 + (i % 3);
        rows.push_back(row);
    }
    TFormOpenStudy::sortRows(rows, 3, 1);
    for (std::size_t i = 1; i < rows.size(); ++i) {
        if (!rows[i - 1].date) {
            EXPECT_FALSE(rows[i].date) << "unreadable dates last";
        }
        if (rows[i - 1].date && rows[i].date) {
            EXPECT_GE(*rows[i - 1].date, *rows[i].date);
        }
        // Two missing dates also compare equal, so the undated rows must keep their id order too.
        if (rows[i - 1].date == rows[i].date) {
            EXPECT_LT(rows[i - 1].id, rows[i].id) << "stable";
        }
    }
}

TEST_F(StudyChooser, StudyOpenElsewhereIsRefusedAndTheDialogStays) {
    ScriptedUserPrompt prompt;
    database.open = {2};
    form->searchBox()->setText("luis");
    form->ActionOKExecute();
    EXPECT_EQ(prompt.texts(), std::vector<std::string>{
                                  "El estudio seleccionado ya se encuentra abierto en edición"});
    // The refused study is still the selected one, so a caller must look at the result before
    // using the id.
    EXPECT_EQ(form->selectedStudyId(), 2);
    EXPECT_EQ(form->result(), 0);
    form->searchBox()->setText("ana");
    form->ActionOKExecute();
    EXPECT_EQ(form->result(), 1);
    EXPECT_EQ(form->selectedStudyId(), 1);
}

TEST_F(StudyChooser, ResetRebuildsTablesAndKeepsTheFilter) {
    form->searchBox()->setText("garc");
    form->Button1Click();
    // The order of the three calls is part of the check.
    EXPECT_EQ(database.calls, (std::vector<std::string>{"rebuildStudyTable", "rebuildPatientTable",
                                                        "resetDefaultReportOptions"}));
    EXPECT_EQ(shownIds(), std::vector<int>{2});
}

// The reset writes the tables: a failure is told by the button's slot guard.
TEST(StudyChooserReset, AFailedRebuildIsToldAndEscapesNoFurther) {
    struct FailingDatabase : ListedDatabase {
        void rebuildStudyTable() override { throw EHolterError("error writing file: STUDIES"); }
    } database;
    ScriptedUserPrompt prompt;
    TFormOpenStudy form(database);
    form.FormShow();
    QPushButton* reset = nullptr;
    // The button is looked up by its caption so that a real click runs its connected slot, where
    // the exception has to stop.
    for (QPushButton* button : form.findChildren<QPushButton*>())
        if (button->text() == "Restablecer datos") reset = button;
    ASSERT_NE(reset, nullptr);
    reset->click();
    EXPECT_EQ(prompt.texts(), std::vector<std::string>{"error writing file: STUDIES"});
}

TEST_F(StudyChooser, ShownThroughTheModalRunnerWithAFreshSearch) {
    ScriptedModalRunner modals;
    // The script runs in place of the user while execute() is in progress, and what it returns
    // becomes the modal result.
    modals.script<TFormOpenStudy>([](TFormOpenStudy& shown) {
        EXPECT_TRUE(shown.searchBox()->text().isEmpty());
        EXPECT_EQ(shown.selectedStudyId(), 0);
        shown.searchBox()->setText("Ñandú");  // no match: accented capitals
        // Leaves out the first letter because the stored "Élida" keeps its capital É, which a
        // typed "é" would not match.
        shown.searchBox()->setText("lida");
        shown.ActionOKExecute();
        return platform::modalResultOf(shown.result());
    });
    // A filter left from before, which execute() has to clear before the script looks at the
    // search box.
    form->searchBox()->setText("garc");
    EXPECT_EQ(form->execute(), platform::ModalResult::Ok);
    EXPECT_EQ(form->selectedStudyId(), 3);
}
