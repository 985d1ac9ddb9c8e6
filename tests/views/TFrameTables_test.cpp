/*
 * Drives the page of three hourly tables (general, bradycardia, ST) and the one-row grid that
 * edits them. HourlyStudy supplies the computed values and an edited-results file the overrides,
 * which win when a cell is filled. An edit runs from a selected row through openGrid() and
 * typeInto() to leaving the grid, which stores the override, saves the file and refills the
 * tables. Tests read the file again through saved() to check what reached the disk. Tests with
 * their own start time or study build the frame without the fixture.
 */
#include "views/TFrameTables.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include "model/THolterStudy.h"
#include "platform/numbers/DateTime.h"
#include "platform/numbers/Formatting.h"
#include "storage/TXmlFileHolterEditedResults.h"
#include "tests/support/TempFolder.h"
#include "tests/support/qt/ScriptedUserPrompt.h"
#include "views/THourlyEditGrid.h"
#include "views/support/HourlyStudy.h"

namespace {

// Column numbers of the tables (column 0 is the hour).
constexpr int kBeats = 1, kMinBpm = 2, kAvgBpm = 3, kPvcTotal = 5;
constexpr int kBradyMinBpm = 1;
// The ST columns run in blocks of three channels after the hour: levels from 1, events from 4,
// elevation from 7, depression from 10. Channel 2 of the events is therefore 4 + 2 = 6.
constexpr int kStLevel1 = 1, kStLevel3 = 3, kStEvents3 = 6, kElevation1 = 7, kDepression3 = 12;

std::string text(const QTableWidget& table, int row, int column) {
    const QTableWidgetItem* item = table.item(row, column);
    return item ? item->text().toStdString() : "<none>";
}

class FrameTablesTest : public testing::Test {
protected:
    void SetUp() override {
        resultsPath = folder / "00000001.results";
        edited = std::make_unique<TXmlFileHolterEditedResults>(resultsPath, false);
        // The study gets a plain pointer; the fixture keeps ownership.
        hourly.fixture.study.editedResults = edited.get();
    }

    THolterStudy& study() { return hourly.fixture.study; }

    // Call it after preparing values that the first fill should show. Values set later need
    // updateTables() or notifyAnalyzed() to appear.
    void bind() {
        frame.resize(1000, 500);
        frame.show();
        frame.setStudy(&study());
        frame.OnSelectTime = [this](QObject* sender) {
            EXPECT_EQ(sender, &frame);
            selections.push_back(frame.selectedTime);
        };
    }

    // Opens the grid on `row` of the visible table.
    void openGrid(QTableWidget& table, int row) {
        table.selectRow(row);
        // Brings the enabled state of the action up to date with the selection first, since
        // triggering a disabled QAction does nothing. A failed ASSERT here leaves this helper but
        // not the calling test.
        frame.ActionEditUpdate();
        ASSERT_TRUE(frame.ActionEdit->isEnabled());
        frame.ActionEdit->trigger();
        ASSERT_FALSE(frame.pnTableEdit->isHidden());
    }

    // Types over a grid cell as a person does: the editor opens with its
    // text selected and the keys replace it; Return closes the editor (once
    // the events queued by the key ran).
    void typeInto(int column, const QString& typed, bool closeEditor = true) {
        THourlyEditGrid& grid = *frame.sgTableEdit;
        grid.editItem(grid.item(0, column));
        QLineEdit* editor = grid.openEditor();
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        // Typing an empty string sends no keys and would leave the old text in place, so the
        // selected text is deleted instead.
        if (typed.isEmpty())
            QTest::keyClick(editor, Qt::Key_Delete);
        else
            QTest::keyClicks(editor, typed);
        // Leaving the editor open lets a test check that text not yet committed survives Escape or
        // a loss of focus.
        if (!closeEditor) return;
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
    }

    // Sends Escape to the open cell editor; tests whose editor is already closed send it to the
    // grid itself.
    void escapeFromEditor() {
        QLineEdit* editor = frame.sgTableEdit->openEditor();
        ASSERT_NE(editor, nullptr);
        QTest::keyClick(editor, Qt::Key_Escape);
    }

    // The overrides as saved on disk.
    std::unique_ptr<TXmlFileHolterEditedResults> saved() const {
        // A new object reads the file again, so a value that exists just in the memory of `edited`
        // does not count as saved.
        return std::make_unique<TXmlFileHolterEditedResults>(resultsPath, false);
    }

    // Members are destroyed in reverse order: the frame goes before the study and overrides it
    // points to, and the folder goes last.
    TempFolder folder;
    std::filesystem::path resultsPath;
    std::unique_ptr<TXmlFileHolterEditedResults> edited;
    HourlyStudy hourly;
    TFrameTables frame;
    std::vector<double> selections;
};

}  // namespace

TEST_F(FrameTablesTest, OpensOnTheGeneralTableWithNoButtonDownBefore) {
    EXPECT_FALSE(frame.btTable->isChecked() || frame.btTableBrady->isChecked() ||
                 frame.btTableST->isChecked());
    // isHidden() tells whether the widget itself was hidden, even while the frame is not on
    // screen; isVisible() would be false for each table here.
    EXPECT_TRUE(frame.table->isHidden() && frame.tableBrady->isHidden() &&
                frame.tableST->isHidden());
    bind();
    EXPECT_TRUE(frame.btTable->isChecked());
    EXPECT_FALSE(frame.table->isHidden());
    EXPECT_TRUE(frame.tableBrady->isHidden() && frame.tableST->isHidden());
    EXPECT_EQ(frame.table->columnCount(), 15);
    EXPECT_EQ(frame.tableBrady->columnCount(), 5);
    EXPECT_EQ(frame.tableST->columnCount(), 13);
    EXPECT_TRUE(frame.pnTableEdit->isHidden() && frame.lbEditNote->isHidden());

    frame.btTableST->click();
    EXPECT_TRUE(frame.btTableST->isChecked() && !frame.btTable->isChecked());
    EXPECT_FALSE(frame.tableST->isHidden());
    EXPECT_TRUE(frame.table->isHidden() && frame.tableBrady->isHidden());
    frame.btTableBrady->click();
    EXPECT_FALSE(frame.tableBrady->isHidden());
    EXPECT_TRUE(frame.table->isHidden() && frame.tableST->isHidden());
}

TEST(FrameTablesCaptions, RowsAreTheRecordingStartAdvancedByWholeHours) {
    struct Case {
        std::string start;
        std::vector<std::pair<int, std::string>> rows;
    };
    const Case cases[] = {
        {"20240105103720",
         {{0, "10:37"}, {1, "11:37"}, {13, "23:37"}, {14, "00:37"}, {23, "09:37"}}},
        {"20240105233000", {{0, "23:30"}, {1, "00:30"}}},
    };
    // Row 14 of a 10:37 start is 10 + 14 = 24 hours, which wraps to 00:37. The seconds of the
    // start are not shown.
    for (const Case& c : cases) {
        HourlyStudy hourly(c.start);
        TFrameTables frame;
        frame.setStudy(&hourly.fixture.study);
        for (QTableWidget* table : {frame.table, frame.tableBrady, frame.tableST}) {
            ASSERT_EQ(table->rowCount(), 24) << c.start;
            for (const auto& [row, caption] : c.rows) EXPECT_EQ(text(*table, row, 0), caption);
        }
    }
}

TEST_F(FrameTablesTest, SelectingARowReportsTheStartOfItsHourOnce) {
    bind();
    frame.table->selectRow(3);
    ASSERT_EQ(selections.size(), 1u);
    // The recording starts at 10:37:20, so row 3 begins at 13:37:20. The tolerance of 1e-9 days is
    // about 0.09 ms.
    const double expected = *platform::encodeDateTime({2024, 1, 5, 13, 37, 20, 0});
    EXPECT_NEAR(selections[0], expected, 1e-9);
    EXPECT_EQ(platform::formatDateTime("hh:nn:ss", frame.selectedTime), "13:37:20");
    EXPECT_TRUE(frame.ActionEdit->isEnabled());
    // Clearing the selection also changes it, but must not report another time.
    frame.table->clearSelection();
    EXPECT_EQ(selections.size(), 1u);
    EXPECT_FALSE(frame.ActionEdit->isEnabled());
}

TEST_F(FrameTablesTest, CellsFollowTheirColumnsFormAndDashRule) {
    struct Case {
        const char* analysis;
        const char* result;
        int channel;
        double value;
        int table;  // 0 general, 1 bradycardia, 2 ST
        int column;
        std::string shown;
    };
    // Heart rate cells round to whole numbers (48.5 gives 49), while PVC totals keep a decimal
    // when they have one. Zero is a dash except for ST levels, where 0.0 and negative values are
    // real measurements. Channel -1 goes with results that are not kept per channel.
    const Case cases[] = {
        {"HEART_RATE", "BEAT_COUNT_PER_HOUR", -1, 0.0, 0, kBeats, "-"},
        {"HEART_RATE", "BEAT_COUNT_PER_HOUR", -1, 4321.6, 0, kBeats, "4322"},
        {"HEART_RATE", "MIN_BPM_PER_HOUR", -1, 48.5, 1, kBradyMinBpm, "49"},
        {"PVC", "TOTAL_COUNT_PER_HOUR", -1, 12.0, 0, kPvcTotal, "12"},
        {"PVC", "TOTAL_COUNT_PER_HOUR", -1, 2.5, 0, kPvcTotal, "2.5"},
        {"PVC", "TOTAL_COUNT_PER_HOUR", -1, -1.0, 0, kPvcTotal, "-"},
        {"ST", "STLEVEL_PER_HOUR", 0, 0.0, 2, kStLevel1, "0.0"},
        {"ST", "STLEVEL_PER_HOUR", 0, -1.24, 2, kStLevel1, "-1.2"},
        {"ST", "STLEVEL_PER_HOUR", 2, 0.0, 2, kStLevel3, "0.0"},
        {"ST", "EVENT_COUNT_PER_HOUR", 2, 0.0, 2, kStEvents3, "-"},
        {"ST", "MAX_ELEVATION_PER_HOUR", 0, 0.0, 2, kElevation1, "-"},
        {"ST", "MAX_ELEVATION_PER_HOUR", 0, 1.26, 2, kElevation1, "1.3"},
        {"ST", "MAX_DEPRESSION_PER_HOUR", 2, 0.0, 2, kDepression3, "-"},
    };
    bind();
    QTableWidget* tables[] = {frame.table, frame.tableBrady, frame.tableST};
    for (const Case& c : cases) {
        // Each case writes to row 7 and refills before reading, so a later case replaces what an
        // earlier one left in the same cell.
        hourly.set(c.analysis, c.result, 7, c.value, c.channel);
        frame.updateTables();
        EXPECT_EQ(text(*tables[c.table], 7, c.column), c.shown) << c.result << " " << c.value;
    }
}

TEST_F(FrameTablesTest, AnOverrideWinsWhateverItsValue) {
    hourly.set("HEART_RATE", "BEAT_COUNT_PER_HOUR", 2, 4000.0);
    hourly.set("HEART_RATE", "MIN_BPM_PER_HOUR", 2, 55.0);
    hourly.set("PVC", "TOTAL_COUNT_PER_HOUR", 2, 9.0);
    // Overrides pass through the same formatting as computed values: 2.5 beats show as 3. A stored
    // 0.0 gives a dash instead of falling back to the computed 55, so presence decides and not the
    // value.
    edited->setGroupValue("HEART_RATE/BEAT_COUNT_PER_HOUR", 2, 2.5);
    edited->setGroupValue("HEART_RATE/MIN_BPM_PER_HOUR", 2, 0.0);
    edited->setGroupValue("PVC/TOTAL_COUNT_PER_HOUR", 2, 2.5);
    // The arguments are channel, then hour: channel 1 lands in ST column 2. A level keeps its
    // sign, while the elevation of -0.5 below becomes a dash.
    edited->setChannelGroupValue("ST/STLEVEL_PER_HOUR", 1, 2, -0.5);
    edited->setChannelGroupValue("ST/MAX_ELEVATION_PER_HOUR", 0, 2, -0.5);
    bind();
    EXPECT_EQ(text(*frame.table, 2, kBeats), "3");
    EXPECT_EQ(text(*frame.table, 2, kMinBpm), "-");
    EXPECT_EQ(text(*frame.tableBrady, 2, kBradyMinBpm), "-");
    EXPECT_EQ(text(*frame.table, 2, kPvcTotal), "2.5");
    EXPECT_EQ(text(*frame.tableST, 2, 2), "-0.5");
    EXPECT_EQ(text(*frame.tableST, 2, kElevation1), "-");
}

TEST_F(FrameTablesTest, MissingAnalysesGiveDashesOrNoRows) {
    // Removing one analysis costs just its own columns; the rows remain and heart rate still
    // shows.
    hourly.remove("PVC");
    hourly.set("HEART_RATE", "AVG_BPM_PER_HOUR", 0, 70.0);
    bind();
    ASSERT_EQ(frame.table->rowCount(), 24);
    EXPECT_EQ(text(*frame.table, 0, kAvgBpm), "70");
    EXPECT_EQ(text(*frame.table, 0, kPvcTotal), "-");

    HourlyStudy unanalysed;
    unanalysed.fixture.study.analyses.clear();
    TFrameTables empty;
    empty.setStudy(&unanalysed.fixture.study);
    // Without any analysis there are no rows at all, yet the general table is still the one on
    // view.
    EXPECT_EQ(empty.table->rowCount() + empty.tableBrady->rowCount() + empty.tableST->rowCount(),
              0);
    EXPECT_FALSE(empty.table->isHidden());
}

TEST_F(FrameTablesTest, ANewAnalysisRunRefillsEveryTableAndKeepsTheVisibleOne) {
    bind();
    frame.btTableBrady->click();
    frame.tableBrady->selectRow(4);
    hourly.set("PAUSE", "PAUSE_COUNT_PER_HOUR", 4, 3.0);
    hourly.set("PVC", "PAIR_COUNT_PER_HOUR", 4, 1.0);
    // The refill reaches the general table although the bradycardia table is showing. It also
    // drops the selection, which disables editing until a row is picked again.
    study().notifyAnalyzed();
    EXPECT_EQ(text(*frame.tableBrady, 4, 4), "3");
    EXPECT_EQ(text(*frame.table, 4, 6), "1");
    EXPECT_TRUE(frame.tableBrady->selectionModel()->selectedRows().isEmpty());
    EXPECT_FALSE(frame.tableBrady->isHidden());
    EXPECT_FALSE(frame.ActionEdit->isEnabled());
    study().notifyChanged();  // beat edits leave the tables alone
    EXPECT_EQ(text(*frame.tableBrady, 4, 4), "3");
}

TEST_F(FrameTablesTest, GridHoldsTheSelectedRowAsShown) {
    hourly.set("HEART_RATE", "MIN_BPM_PER_HOUR", 5, 61.0);
    bind();
    frame.tableDblClick();  // no row selected: nothing opens
    EXPECT_TRUE(frame.pnTableEdit->isHidden());
    openGrid(*frame.table, 5);
    const THourlyEditGrid& grid = *frame.sgTableEdit;
    ASSERT_EQ(grid.columnCount(), 15);
    EXPECT_EQ(grid.horizontalHeaderItem(kMinBpm)->text(), "FC min.");
    EXPECT_EQ(grid.item(0, 0)->text(), "15:37");
    EXPECT_EQ(grid.item(0, kMinBpm)->text(), "61");
    EXPECT_EQ(grid.item(0, kBeats)->text(), "-");
    // The hour caption is copied into the grid for orientation and cannot be edited.
    EXPECT_FALSE(grid.item(0, 0)->flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(frame.lbEditNote->isHidden());
    EXPECT_EQ(frame.editTable, frame.table);
    EXPECT_EQ(frame.editHour, 5);
}

// Escape here keeps the edit, unlike the usual cancel. The text still pending in the open editor
// is committed, written to disk and shown, and the edit marks are cleared.
TEST_F(FrameTablesTest, EscapeStoresTheTypedValueSavesItAndShowsItInBothTables) {
    hourly.set("HEART_RATE", "MIN_BPM_PER_HOUR", 5, 61.0);
    bind();
    openGrid(*frame.table, 5);
    typeInto(kMinBpm, "65", false);
    escapeFromEditor();
    EXPECT_TRUE(frame.pnTableEdit->isHidden() && frame.lbEditNote->isHidden());
    EXPECT_EQ(frame.sgTableEdit->editedColumns, 0u);
    auto onDisk = saved();
    ASSERT_TRUE(onDisk->hasGroupValue("HEART_RATE/MIN_BPM_PER_HOUR", 5));
    EXPECT_DOUBLE_EQ(onDisk->getGroupValue("HEART_RATE/MIN_BPM_PER_HOUR", 5), 65.0);
    EXPECT_FALSE(onDisk->hasGroupValue("HEART_RATE/BEAT_COUNT_PER_HOUR", 5));  // untouched
    EXPECT_EQ(text(*frame.table, 5, kMinBpm), "65");
    // The minimum rate appears in both tables from one result, so a single override must change
    // both.
    EXPECT_EQ(text(*frame.tableBrady, 5, kBradyMinBpm), "65");
    EXPECT_TRUE(frame.table->selectionModel()->selectedRows().isEmpty());
}

TEST_F(FrameTablesTest, TypedTextsSetOrRemoveTheOverride) {
    struct Case {
        QString typed;
        std::optional<double> stored;
    };
    // Blank text, a dash and anything that is not a finite number remove the override, including
    // 1e400, which overflows a double. Zero and negative numbers are stored, and surrounding
    // spaces are ignored.
    const Case cases[] = {
        {"70", 70.0},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"-", std::nullopt},
        {" 2.5 ", 2.5},
        {"abc", std::nullopt},
        {"0", 0.0},
        {"1e400", std::nullopt},
        {"nan", std::nullopt},
        {"inf", std::nullopt},
        {"-3", -3.0},
    };
    bind();
    for (const Case& c : cases) {
        // Starts each case with an override in place, so that a removal can be told from an edit
        // that did nothing.
        edited->setGroupValue("HEART_RATE/AVG_BPM_PER_HOUR", 1, 99.0);
        openGrid(*frame.table, 1);
        typeInto(kAvgBpm, c.typed);
        // typeInto() has already closed the editor with Return, so this Escape goes to the grid
        // and leaves it.
        QTest::keyClick(frame.sgTableEdit, Qt::Key_Escape);
        ASSERT_TRUE(frame.pnTableEdit->isHidden()) << c.typed.toStdString();
        auto onDisk = saved();
        EXPECT_EQ(onDisk->hasGroupValue("HEART_RATE/AVG_BPM_PER_HOUR", 1), c.stored.has_value())
            << c.typed.toStdString();
        if (c.stored) {
            EXPECT_DOUBLE_EQ(onDisk->getGroupValue("HEART_RATE/AVG_BPM_PER_HOUR", 1), *c.stored);
        }
    }
}

TEST_F(FrameTablesTest, ACommaLocaleReadsDecimalCommas) {
    // The format settings are shared beyond this test, so the old ones are kept and put back at
    // the end.
    const platform::FormatSettings before = platform::formatSettings();
    platform::FormatSettings comma = before;
    comma.decimalSeparator = ",";
    comma.thousandSeparator = ".";
    platform::setFormatSettings(comma);
    bind();
    struct Case {
        QString typed;
        bool stored;
        std::string shown;
    };
    // Both cases use the same cell. The first stores 1.5; in the second the point is the thousand
    // separator, "1.5" is not accepted as a number, and the override from the first case is
    // removed, which leaves a dash.
    for (const Case& c : {Case{"1,5", true, "1,5"}, Case{"1.5", false, "-"}}) {
        openGrid(*frame.table, 0);
        typeInto(kPvcTotal, c.typed);
        QTest::keyClick(frame.sgTableEdit, Qt::Key_Escape);
        EXPECT_EQ(edited->hasGroupValue("PVC/TOTAL_COUNT_PER_HOUR", 0), c.stored);
        if (c.stored) {
            EXPECT_DOUBLE_EQ(edited->getGroupValue("PVC/TOTAL_COUNT_PER_HOUR", 0), 1.5);
        }
        EXPECT_EQ(text(*frame.table, 0, kPvcTotal), c.shown);
    }
    platform::setFormatSettings(before);
}

TEST_F(FrameTablesTest, STColumnsStoreTheirChannel) {
    bind();
    frame.btTableST->click();
    openGrid(*frame.tableST, 8);
    // Two cells are edited in one opening and stored by one exit. Column 12 belongs to channel 2
    // and column 1 to channel 0, and the typed "2" comes back as "2.0".
    typeInto(kDepression3, "2");
    typeInto(kStLevel1, "-0.7");
    QTest::keyClick(frame.sgTableEdit, Qt::Key_Escape);
    auto onDisk = saved();
    ASSERT_TRUE(onDisk->hasChannelGroupValue("ST/MAX_DEPRESSION_PER_HOUR", 2, 8));
    EXPECT_DOUBLE_EQ(onDisk->getChannelGroupValue("ST/MAX_DEPRESSION_PER_HOUR", 2, 8), 2.0);
    EXPECT_DOUBLE_EQ(onDisk->getChannelGroupValue("ST/STLEVEL_PER_HOUR", 0, 8), -0.7);
    EXPECT_EQ(text(*frame.tableST, 8, kDepression3), "2.0");
    EXPECT_EQ(text(*frame.tableST, 8, kStLevel1), "-0.7");
}

TEST_F(FrameTablesTest, TheGridKeepsItsHourWhenTheRowsAreRefilledDuringTheEdit) {
    bind();
    openGrid(*frame.table, 6);
    typeInto(kAvgBpm, "80");
    // The refill clears the selection, so the hour must come from the one remembered when the grid
    // opened. Taking it from the selected row would store under hour -1, which the last check
    // rules out.
    study().notifyAnalyzed();  // an analysis run ends while the grid is open
    frame.sgTableEditExit();
    EXPECT_DOUBLE_EQ(edited->getGroupValue("HEART_RATE/AVG_BPM_PER_HOUR", 6), 80.0);
    EXPECT_FALSE(edited->hasGroupValue("HEART_RATE/AVG_BPM_PER_HOUR", -1));
}

TEST_F(FrameTablesTest, MovingTheFocusToAnotherControlLeavesTheGrid) {
    bind();
    frame.activateWindow();
    // Focus changes reach widgets just while their window is active, so without this wait
    // setFocus() might not make the grid lose the focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    openGrid(*frame.table, 2);
    typeInto(kPvcTotal, "4", false);
    frame.table->setFocus();
    EXPECT_TRUE(frame.pnTableEdit->isHidden());
    EXPECT_DOUBLE_EQ(saved()->getGroupValue("PVC/TOTAL_COUNT_PER_HOUR", 2), 4.0);
}

TEST_F(FrameTablesTest, AFailedSaveShowsTheErrorAndKeepsTheGridOpen) {
    // A regular file stands where the results folder would be, so nothing can be created beneath
    // it and the save fails whatever the permissions.
    writeWholeFile(folder / "file", "not a folder");
    TXmlFileHolterEditedResults unwritable(folder / "file" / "00000001.results", false);
    study().editedResults = &unwritable;
    ScriptedUserPrompt prompt;
    bind();
    openGrid(*frame.table, 3);
    typeInto(kMinBpm, "65", false);
    escapeFromEditor();
    ASSERT_EQ(prompt.messages().size(), 1u);
    EXPECT_EQ(prompt.messages()[0].kind, ScriptedUserPrompt::Kind::Error);
    // The override is already in memory when the save fails. The grid stays open with its column
    // still marked as edited, so the typed value is not lost and leaving can be tried again.
    EXPECT_FALSE(frame.pnTableEdit->isHidden());
    EXPECT_TRUE(frame.sgTableEdit->isEdited(kMinBpm));
    EXPECT_DOUBLE_EQ(unwritable.getGroupValue("HEART_RATE/MIN_BPM_PER_HOUR", 3), 65.0);
}

TEST(FrameTablesStart, AStartThatDoesNotParseLeavesThePageEmpty) {
    // The starts are empty, without a time, in month 13, and with hour 25 and letters for the
    // minutes.
    for (const char* start : {"", "20240105", "20241305103720", "2024010525xx00"}) {
        HourlyStudy hourly(start);
        TFrameTables frame;
        frame.setStudy(&hourly.fixture.study);
        hourly.fixture.study.notifyAnalyzed();
        EXPECT_EQ(
            frame.table->rowCount() + frame.tableBrady->rowCount() + frame.tableST->rowCount(), 0)
            << start;
        // Unlike a study without analyses, an unreadable start leaves even the general table
        // hidden, also after an analysis run.
        EXPECT_TRUE(frame.table->isHidden() && frame.tableBrady->isHidden() &&
                    frame.tableST->isHidden());
    }
}

TEST_F(FrameTablesTest, OpeningTheGridOnAnotherRowStoresTheOpenOneFirst) {
    // The value 0.04 shows as "0.0", so the text in the grid differs from the number behind it.
    hourly.set("ST", "STLEVEL_PER_HOUR", 3, 0.04, 1);
    bind();
    frame.btTableST->click();
    frame.tableST->selectRow(3);
    frame.btTable->click();
    openGrid(*frame.table, 5);
    typeInto(kMinBpm, "65");
    frame.btTableST->click();  // the buttons take no focus: the grid stays open
    ASSERT_FALSE(frame.pnTableEdit->isHidden());
    frame.tableST->selectRow(3);
    // The grid is still open on hour 5 of the general table; opening it for the ST row must first
    // store and save that edit, then start with no column marked.
    frame.ActionEditExecute();
    EXPECT_DOUBLE_EQ(saved()->getGroupValue("HEART_RATE/MIN_BPM_PER_HOUR", 5), 65.0);
    EXPECT_EQ(frame.editTable, frame.tableST);
    EXPECT_EQ(frame.editHour, 3);
    EXPECT_EQ(frame.sgTableEdit->editedColumns, 0u);
    EXPECT_EQ(frame.sgTableEdit->item(0, 2)->text(), "0.0");
    // Leaving without typing must not store anything. Writing back the shown "0.0" would replace
    // the computed 0.04 with a rounded override.
    frame.sgTableEditExit();
    EXPECT_FALSE(edited->hasChannelGroupValue("ST/STLEVEL_PER_HOUR", 1, 3));
}
