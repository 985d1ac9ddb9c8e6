/*
 * Drives the beat classification page by selecting tree nodes, Ctrl-clicking cells and calling the
 * menu handlers, then compares the tree texts, the status lines and the study's classes. A command
 * changes the study, the study notifies its observers, and the page brings its tree up to date.
 * Tree nodes are addressed by position: 0 is the root, label index i sits at i + 1, and the
 * unclassified and false-beat nodes follow the last label, so adding a label moves those two.
 * Prompts and dialogs are scripted, and an answer has to be in place before the command runs.
 */
#include "views/TFrameClassification.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTreeWidget>
#include <optional>
#include <string>
#include <vector>

#include "components/TBeatClassDisplay.h"
#include "components/TBeatSelectionDisplay.h"
#include "model/TBeat.h"
#include "model/TBeatClass.h"
#include "model/TBeatClassification.h"
#include "model/THolterStudy.h"
#include "platform/qtcore/QtText.h"
#include "storage/TSettingsStore.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"
#include "tests/support/qt/ScriptedUserPrompt.h"
#include "views/IReviewDialogs.h"
#include "views/TBeatsChangedObserver.h"
#include "views/support/StudyFixture.h"

namespace {

// Answers the new-subclass dialog with a fixed draft, or declines.
class SubclassAnswer : public IReviewDialogs {
public:
    bool editEvent(TEventDraft&) override { return false; }
    // Counts the request before deciding, so a declined dialog shows in asked as well. Without an
    // answer the draft is left as it came in.
    bool createSubclass(TSubclassDraft& draft) override {
        ++asked;
        if (!answer) return false;
        draft = *answer;
        return true;
    }
    std::optional<TSubclassDraft> answer;
    int asked = 0;
};

std::vector<std::string> nodeTexts(const TFrameClassification& frame) {
    std::vector<std::string> texts;
    // Relies on nodeAt returning null past the last position. Positions run through the whole
    // tree, children included.
    for (int i = 0; QTreeWidgetItem* node = frame.nodeAt(i); ++i)
        texts.push_back(qtText::toStdString(node->text(0)));
    return texts;
}

// Ctrl-clicks the cells of a grid display (cell order, first rows shown).
void markCells(TBeatGridDisplay& display, std::initializer_list<int> cells) {
    // Cells are numbered row by row: with 3 columns, cell 5 is column 2 of row 1. The layout is
    // read once, before the first click.
    const CellGrid grid = display.grid();
    for (int k : cells) {
        const QPoint at((k % grid.columns) * grid.cellWidth + grid.cellWidth / 2,
                        (k / grid.columns) * grid.cellHeight + grid.cellHeight / 2);
        QTest::mouseClick(&display, Qt::LeftButton, Qt::ControlModifier, at);
    }
}

class FrameClassificationTest : public testing::Test {
protected:
    void SetUp() override {
        // The beat is changed before the page gets the study, so the page needs no update for it.
        // The callback and the counter are attached after setStudy, which keeps picks and
        // notifications from loading out of the tests' records.
        setRR(9, 0.0);
        frame.resize(900, 500);
        frame.show();
        frame.setStudy(&fixture.study);
        frame.OnSelectBeat = [this](QObject* sender) {
            EXPECT_EQ(sender, &frame);
            picks.push_back(frame.selectedBeatId);
        };
        fixture.study.addObserver(&counter);
    }
    // The study was given the observer's address, and counter is destroyed before fixture because
    // it is declared later, so it has to be taken off the list first.
    void TearDown() override { fixture.study.removeObserver(&counter); }

    void setRR(int id, double rr) {
        // getBeat fills a local beat, so the change reaches the study through setBeat. A failed
        // ASSERT leaves this helper but not the SetUp that called it.
        TBeat beat;
        ASSERT_TRUE(fixture.study.beats->getBeat(id, beat));
        beat.setValue(TBeat::RR, rr);
        fixture.study.beats->setBeat(beat);
    }
    TBeatClassification& classes() { return *fixture.study.classification; }
    int classIdOf(const char* label) {
        // getNextClass takes no argument: the position of the walk is kept in the classification,
        // so a second walk inside this one would disturb it. A result of -1 means that no class
        // has the label; the gallery uses the same number for the false beats.
        for (TBeatClass* c = classes().getFirstClass(); c != nullptr; c = classes().getNextClass())
            if (c->getLabel() == label) return c->getId();
        return -1;
    }
    // Setting the current item is enough to make the page show that node, so the tests do not call
    // classTreeChange themselves.
    void selectNode(int index) { frame.classTree->setCurrentItem(frame.nodeAt(index)); }
    std::string classStatus() const { return qtText::toStdString(frame.statusClass->text()); }
    std::string beatStatus() const { return qtText::toStdString(frame.statusBeats->text()); }

    TempFolder config;
    // Must be in force before the frame is built, so that settings stored on the machine running
    // the tests cannot change the results. The order of declaration takes care of this.
    ScopedEnv configDir{"RERIDAVO_CONFIG_DIR", config.path().string()};
    ScriptedUserPrompt prompt;
    // ids 0..11; classes N (8 beats), V (2), S (1); beat 7 deleted; beat 9 gets RR 0
    StudyFixture fixture{"N N V N N S N X N N V N", 12.0};
    // Declared after fixture and so destroyed before it, while the study it observes still exists.
    TFrameClassification frame;
    std::vector<int> picks;
    int notifications = 0;
    TBeatsChangedObserver counter{[this] { ++notifications; }};
};

}  // namespace

TEST_F(FrameClassificationTest, TreeTextsCountEveryLabelAndTheRootIsSelected) {
    // The root counts the classified beats, 8 + 2 + 1 = 11; the deleted beat 7 appears in the last
    // node alone. Labels without beats keep their node, which is what keeps the positions fixed.
    const std::vector<std::string> expected = {"Latidos clasificados  [11]",
                                               "N   [8]",
                                               "V   [2]",
                                               "F   [0]",
                                               "S   [1]",
                                               "P   [0]",
                                               "U   [0]",
                                               "Latidos no clasificados  [0]",
                                               "Falsos latidos  [1]"};
    EXPECT_EQ(nodeTexts(frame), expected);
    EXPECT_EQ(frame.absoluteIndex(frame.classTree->currentItem()), 0);
    EXPECT_TRUE(frame.classTree->topLevelItem(0)->isExpanded());
    EXPECT_EQ(classStatus(), "Todas las morfologías  (3 grupos, 11 latidos en total)");
    EXPECT_EQ(frame.beatsDisplay->getSelectedClassId(), classIdOf("N"));  // most beats first
    EXPECT_EQ(beatStatus(), "Grupo de latidos de morfología: N  (8 latidos)");
}

TEST_F(FrameClassificationTest, EachNodeShowsItsClasses) {
    struct Case {
        int node;
        const char* gridLabel;
        bool gridShown;
        int galleryClass;  // -2: the V class
        const char* classText;
        const char* beatText;
    };
    // Class ids are looked up at run time, so -2 and -3 mark the V and N classes and the loop
    // swaps in the real ids. 0 and -1 are real ids, of the unclassified and the false beats. Those
    // two nodes hide the grid, and their null classText skips the check of its status line. The
    // root comes last to show that the grid returns after being hidden.
    const Case cases[] = {
        {2, "V", true, -2, "Morfologías de tipo: V  (1 grupos, 2 latidos en total)",
         "Grupo de latidos de morfología: V  (2 latidos)"},
        {3, "F", true, TBeatSelectionDisplay::kNoClass,
         "Morfologías de tipo: F  (0 grupos, 0 latidos en total)", ""},
        {7, "---", false, 0, nullptr, "Latidos no clasificados  (0 latidos)"},
        {8, "---", false, -1, nullptr, "Falsos latidos  (1 latidos)"},
        {0, "", true, -3, "Todas las morfologías  (3 grupos, 11 latidos en total)",
         "Grupo de latidos de morfología: N  (8 latidos)"},
    };
    for (const Case& c : cases) {
        selectNode(c.node);
        const int gallery = c.galleryClass == -2   ? classIdOf("V")
                            : c.galleryClass == -3 ? classIdOf("N")
                                                   : c.galleryClass;
        EXPECT_EQ(frame.classDisplay->getSelectedTypeLabel(), c.gridLabel) << c.node;
        // isHidden reports the panel's own state, so the check does not depend on whether its
        // parents are visible.
        EXPECT_EQ(!frame.panelClass->isHidden(), c.gridShown) << c.node;
        EXPECT_EQ(frame.beatsDisplay->getSelectedClassId(), gallery) << c.node;
        if (c.classText != nullptr) {
            EXPECT_EQ(classStatus(), c.classText) << c.node;
        }
        EXPECT_EQ(beatStatus(), c.beatText) << c.node;
    }
}

TEST_F(FrameClassificationTest, RebuildKeepsTheNodeByPositionWithoutRunningIt) {
    selectNode(2);  // V
    // Selecting the node may itself pick a beat, so the list is emptied before the change under
    // test.
    picks.clear();
    // Beat 0 is an N, so the V class on show is not touched: the root drops from 11 to 10 and the
    // false beats rise from 1 to 2. The empty picks at the end show that the node was restored
    // without reporting a beat.
    fixture.study.deleteBeat(0, true);
    EXPECT_EQ(frame.absoluteIndex(frame.classTree->currentItem()), 2);
    EXPECT_EQ(nodeTexts(frame)[0], "Latidos clasificados  [10]");
    EXPECT_EQ(nodeTexts(frame)[8], "Falsos latidos  [2]");
    EXPECT_EQ(frame.beatsDisplay->getSelectedClassId(), classIdOf("V"));
    EXPECT_TRUE(picks.empty());
}

TEST_F(FrameClassificationTest, SelectBeatShowsItsNodeAndReportsNothing) {
    // The new label gets index 6, so it takes node 7 and pushes the unclassified and false-beat
    // nodes to 8 and 9. It is added as Multi and used as V/multi, so the case of the name does not
    // matter here.
    classes().addSubtypeLabel(1, "Multi");
    fixture.study.reclassifyBeat(2, "V/multi", true);
    picks.clear();
    const struct {
        int beat;
        int node;
        bool gridShown;
    } cases[] = {{5, 4, true}, {2, 7, true}, {7, 9, false}, {0, 1, true}};
    for (const auto& c : cases) {
        frame.selectBeat(c.beat);
        TBeat beat;
        ASSERT_TRUE(fixture.study.beats->getBeat(c.beat, beat));
        EXPECT_EQ(frame.absoluteIndex(frame.classTree->currentItem()), c.node) << c.beat;
        EXPECT_EQ(!frame.panelClass->isHidden(), c.gridShown) << c.beat;
        EXPECT_EQ(frame.beatsDisplay->getSelectedClassId(), beat.classId) << c.beat;
        EXPECT_EQ(frame.beatsDisplay->getSelectedBeatId(), c.beat) << c.beat;
        // The false-beat class has id -1 and its node hides the grid, so there is no grid
        // selection to compare.
        if (beat.classId > 0) {
            EXPECT_EQ(frame.classDisplay->getSelectedClassId(), beat.classId);
        }
    }
    EXPECT_TRUE(picks.empty());
    // selectBeat stores the beat but does not call OnSelectBeat, so code that sets the selection
    // is not told of its own change.
    EXPECT_EQ(frame.selectedBeatId, 0);
    frame.selectBeat(99);  // unknown: nothing moves
    EXPECT_EQ(frame.absoluteIndex(frame.classTree->currentItem()), 1);
}

TEST_F(FrameClassificationTest, GalleryPickIsReported) {
    // A selection made in the gallery is reported, unlike one made through frame.selectBeat.
    frame.beatsDisplay->setSelectedBeatId(4);
    EXPECT_EQ(frame.selectedBeatId, 4);
    EXPECT_EQ(picks, std::vector<int>{4});
}

TEST(ClassificationEnablingTable, FocusAndSelectionsEnableTheCommands) {
    using Focus = ClassificationEnabling::Focus;
    struct Case {
        Focus focus;
        int galleryClass, galleryBeat, gridClass, marks;
        bool reclassifyBeat, reclassifyClass, deleteBeat, undeleteBeat, deleteGroup;
    };
    // A beat id of -1 means no beat. Beat commands need the gallery focus and a beat; in the
    // false-beat class (-1) they give way to undelete, which is withdrawn once a beat is marked.
    // Class commands need the grid focus and a grid class, and reclassifying is also off while the
    // gallery shows the unclassified class, 0. With the focus elsewhere, the selections of the
    // first row enable nothing.
    const Case cases[] = {
        {Focus::Gallery, 3, 10, 3, 0, true, false, true, false, false},
        {Focus::Gallery, 0, 10, -1, 2, true, false, true, false, false},
        {Focus::Gallery, 0, -1, -1, 0, false, false, false, false, false},
        {Focus::Gallery, -1, 7, -1, 0, false, false, false, true, false},
        {Focus::Gallery, -1, 7, -1, 1, false, false, false, false, false},
        {Focus::Gallery, -1, -1, -1, 0, false, false, false, false, false},
        {Focus::Gallery, -999, -1, -1, 0, false, false, false, false, false},
        {Focus::Grid, 3, 10, 3, 0, false, true, false, false, true},
        {Focus::Grid, 0, 10, 3, 0, false, false, false, false, true},
        {Focus::Grid, -999, -1, -1, 0, false, false, false, false, false},
        {Focus::Elsewhere, 3, 10, 3, 0, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        const ClassificationEnabling e = ClassificationEnabling::of(
            {c.focus, c.galleryClass, c.galleryBeat, c.gridClass, c.marks});
        // Puts the five inputs into a failure message, since the rows have no names.
        const auto row = testing::Message()
                         << static_cast<int>(c.focus) << " " << c.galleryClass << " "
                         << c.galleryBeat << " " << c.gridClass << " " << c.marks;
        EXPECT_EQ(e.reclassifyBeat, c.reclassifyBeat) << row;
        EXPECT_EQ(e.reclassifyClass, c.reclassifyClass) << row;
        EXPECT_EQ(e.deleteBeat, c.deleteBeat) << row;
        EXPECT_EQ(e.undeleteBeat, c.undeleteBeat) << row;
        EXPECT_EQ(e.deleteGroup, c.deleteGroup) << row;
    }
}

TEST_F(FrameClassificationTest, PopupsEnableByFocusAndListEveryLabel) {
    // In Qt a widget has keyboard focus only while its window is active, and the popups enable
    // their commands by focus. ASSERT ends the test here, as the later checks would otherwise fail
    // for an unrelated reason.
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    frame.beatsDisplay->setFocus();
    frame.popupBeatPopup();
    EXPECT_TRUE(frame.miReclassifyBeat->menuAction()->isEnabled());
    EXPECT_TRUE(frame.ActionDeleteBeat->isEnabled());
    EXPECT_FALSE(frame.ActionUndeleteBeat->isEnabled());
    ASSERT_EQ(frame.miReclassifyBeat->actions().size(), 6);
    EXPECT_EQ(frame.miReclassifyBeat->actions()[1]->text(), "V");
    // The action's data holds the label index, the number that the reclassify handlers take.
    EXPECT_EQ(frame.miReclassifyBeat->actions()[1]->data().toInt(), 1);
    frame.classDisplay->setFocus();
    frame.popupClassPopup();
    EXPECT_TRUE(frame.miReclassifyClass->menuAction()->isEnabled());
    EXPECT_TRUE(frame.ActionDeleteGroup->isEnabled());
    EXPECT_FALSE(frame.ActionDeleteBeat->isEnabled());
    selectNode(7);  // the empty unclassified class: no beat to act on
    frame.beatsDisplay->setFocus();
    frame.popupBeatPopup();
    EXPECT_FALSE(frame.ActionDeleteBeat->isEnabled());
    EXPECT_TRUE(frame.ActionAddSubclass->isEnabled());
}

TEST_F(FrameClassificationTest, ReclassifiesOneBeatOrTheMarkedOnesUpToAnRRofZero) {
    // The argument is a label index: 1 is V, whose count goes from 2 to 3.
    frame.miReclassifyBeatClick(1);  // gallery: N, its first beat (0) to V
    EXPECT_EQ(nodeTexts(frame)[2], "V   [3]");
    EXPECT_EQ(notifications, 1);
    // N now holds 1 3 4 6 8 9 11: mark 6, 9 (RR 0) and 11
    markCells(*frame.beatsDisplay, {3, 5, 6});
    ASSERT_EQ(frame.beatsDisplay->getMultipleSelectionBeats(), (std::vector<int>{6, 9, 11}));
    // Index 3 is S. The whole batch leads to one notification, and the marks are dropped
    // afterwards.
    frame.miReclassifyBeatClick(3);
    const auto classOfBeat = [this](int id) {
        TBeat beat;
        fixture.study.beats->getBeat(id, beat);
        return beat.classId;
    };
    EXPECT_EQ(classes().getClass(classOfBeat(6))->getLabel(), "S");
    EXPECT_EQ(classOfBeat(9), classIdOf("N"));  // RR 0: never moved
    EXPECT_EQ(notifications, 2);
    EXPECT_EQ(frame.beatsDisplay->getMultipleSelectionCount(), 0);
    EXPECT_TRUE(prompt.messages().empty());
}

TEST_F(FrameClassificationTest, RelabelsTheGridClassOrTheMarkedClasses) {
    // The class itself changes label, so node 6 now counts the 8 beats of the former N class.
    frame.miReclassifyClassClick(5);  // N to U
    EXPECT_EQ(nodeTexts(frame)[6], "U   [8]");
    selectNode(0);
    markCells(*frame.classDisplay, {1, 2});  // U (8) first, then V and S
    // Both marked classes take label index 2: 2 V beats and 1 S beat make 3 under F.
    frame.miReclassifyClassClick(2);
    EXPECT_EQ(classes().countBeats("F"), 3);
    EXPECT_EQ(frame.classDisplay->getMultipleSelectionCount(), 0);
    EXPECT_TRUE(prompt.messages().empty());
}

TEST_F(FrameClassificationTest, FalseBeatsFromTheGalleryAskOnlyForSeveral) {
    frame.ActionDeleteBeatExecute();  // beat 0, no question
    EXPECT_TRUE(prompt.messages().empty());
    EXPECT_EQ(nodeTexts(frame)[8], "Falsos latidos  [2]");
    frame.beatsDisplay->setSelectedBeatId(1);
    markCells(*frame.beatsDisplay, {0, 1});
    // The refusal leaves the beats and the marks alone, so the next run acts on the same two
    // cells: 2 + 2 = 4 false beats.
    prompt.answer(platform::PromptAnswer::No);
    frame.ActionDeleteBeatExecute();
    EXPECT_EQ(prompt.texts().back(), "Se eliminarán 2 latido(s) seleccionado(s). ¿Continuar?");
    EXPECT_EQ(nodeTexts(frame)[8], "Falsos latidos  [2]");
    prompt.answer(platform::PromptAnswer::Yes);
    frame.ActionDeleteBeatExecute();
    EXPECT_EQ(nodeTexts(frame)[8], "Falsos latidos  [4]");
    EXPECT_EQ(frame.beatsDisplay->getMultipleSelectionCount(), 0);
}

TEST_F(FrameClassificationTest, FalseBeatsByClassAskSingularOrPlural) {
    prompt.answer(platform::PromptAnswer::Yes);
    // The grid starts on N, the class with the most beats, so without marks the command acts on
    // it: 1 + 8 = 9 false beats. Moving eight beats still makes one notification.
    frame.ActionDeleteGroupExecute();  // N, all 8
    EXPECT_EQ(prompt.texts().back(),
              "Se eliminarán todos los latidos del grupo seleccionado. ¿Continuar?");
    EXPECT_EQ(nodeTexts(frame)[8], "Falsos latidos  [9]");
    EXPECT_EQ(classIdOf("N"), -1);  // emptied and deleted
    EXPECT_EQ(notifications, 1);
    selectNode(0);
    markCells(*frame.classDisplay, {0, 1});
    prompt.answer(platform::PromptAnswer::No);
    frame.ActionDeleteGroupExecute();
    EXPECT_EQ(prompt.texts().back(),
              "Se eliminarán todos los latidos de los grupos seleccionados. ¿Continuar?");
    EXPECT_EQ(notifications, 1);
    // These counts are taken before the confirmed run, because it clears the marks and a class
    // emptied this way is deleted, so its id could not be looked up afterwards. V and S hold 2 + 1
    // = 3 beats, which brings the false beats from 9 to 12.
    int members = 0;
    for (int id : frame.classDisplay->getMultipleSelectionClasses())
        members += classes().getClass(id)->getBeatCount();
    const int falseBefore = classes().getDeletedClass()->getBeatCount();
    prompt.answer(platform::PromptAnswer::Yes);
    frame.ActionDeleteGroupExecute();
    EXPECT_EQ(classes().getDeletedClass()->getBeatCount(), falseBefore + members);
    EXPECT_EQ(frame.classDisplay->getMultipleSelectionCount(), 0);
}

TEST_F(FrameClassificationTest, RestoresAFalseBeat) {
    // Showing the false-beat node selects its single member, beat 7, so the command needs no
    // further selection.
    selectNode(8);
    EXPECT_EQ(frame.beatsDisplay->getSelectedBeatId(), 7);
    frame.ActionUndeleteBeatExecute();
    TBeat beat;
    ASSERT_TRUE(fixture.study.beats->getBeat(7, beat));
    EXPECT_TRUE(beat.counted);
    EXPECT_EQ(nodeTexts(frame)[8], "Falsos latidos  [0]");
}

TEST_F(FrameClassificationTest, AddsASubclassLabelAndSelectsTheRoot) {
    // Declared before scope, so the object is still alive when scope ends.
    SubclassAnswer dialogs;
    ScopedReviewDialogs scope(dialogs);
    selectNode(3);
    frame.ActionAddSubclassExecute();  // declined
    EXPECT_EQ(classes().getLabelCount(), 6);
    EXPECT_EQ(frame.absoluteIndex(frame.classTree->currentItem()), 3);
    // The draft names parent label index 1, V. The new label is appended as index 6, which puts it
    // at node 7, and the selection moves from node 3 to the root.
    dialogs.answer = TSubclassDraft{1, "bigeminado"};
    frame.ActionAddSubclassExecute();
    EXPECT_EQ(nodeTexts(frame)[7], "V/bigeminado   [0]");
    EXPECT_EQ(frame.absoluteIndex(frame.classTree->currentItem()), 0);
    // The same name in capitals counts as a duplicate: the dialog is asked, but the label count
    // stays at 7.
    dialogs.answer = TSubclassDraft{1, "BIGEMINADO"};
    frame.ActionAddSubclassExecute();
    EXPECT_EQ(classes().getLabelCount(), 7);
    EXPECT_EQ(dialogs.asked, 3);
}

TEST(FrameClassificationBinding, StoredColourCodesReachTheDisplays) {
    TempFolder config;
    ScopedEnv configDir{"RERIDAVO_CONFIG_DIR", config.path().string()};
    // Written before the frame is built, so the value is there when the page loads its colours.
    // The environment override above has to come first, as it sends the value to the temporary
    // folder.
    TSettingsStore().writeValue("colorCode/V", "65280");  // green
    StudyFixture fixture{"N N V N", 5.0};
    TFrameClassification frame;
    frame.resize(600, 400);
    frame.setStudy(&fixture.study);
    frame.classTree->setCurrentItem(frame.nodeAt(2));
    const QImage& image = frame.classDisplay->image();
    // Counts pure green anywhere in the picture, so the test does not depend on where the grid
    // places a cell.
    int green = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            green += image.pixelColor(x, y) == QColor(0, 255, 0);
    EXPECT_GT(green, 0);
}

TEST(FrameClassificationBinding, TheDestroyedPageIsNoLongerCalled) {
    StudyFixture fixture{"N N V", 5.0};
    {
        TFrameClassification frame;
        frame.setStudy(&fixture.study);
    }
    // Would call a destroyed object if the page were still registered as an observer. There is no
    // assertion: getting past this line is the check.
    fixture.study.setModified();
}

// A detached page keeps nothing of the study: once the study is gone, the
// commands and redraws that still reach the page do nothing.
TEST(FrameClassificationBinding, TheDetachedPageForgetsTheClassification) {
    SubclassAnswer dialogs;
    // An answer is ready, so an asked of 0 means the command stopped before the dialog, not that
    // the dialog declined.
    dialogs.answer = TSubclassDraft{1, "bigeminado"};
    ScopedReviewDialogs scope(dialogs);
    TFrameClassification frame;
    {
        // The study lives in this block alone, so the calls below run after its destruction.
        // detachStudy has to come first, while the study still exists.
        StudyFixture fixture{"N N V", 5.0};
        frame.setStudy(&fixture.study);
        frame.detachStudy();
    }
    frame.ActionAddSubclassExecute();
    frame.updateView();
    frame.classTreeChange();
    EXPECT_EQ(dialogs.asked, 0);
    EXPECT_TRUE(frame.classDisplay->getClassIds().empty());
}

TEST_F(FrameClassificationTest, AHundredLabelsNeverPassForTheOtherNodes) {
    for (int i = 0; i < 100; ++i) classes().addSubtypeLabel(1, "t" + std::to_string(i));
    // The labels went straight into the classification, hence the explicit rebuild. 6 + 100 labels
    // put the last one at node 106, with the unclassified node at 107.
    frame.updateClassTree();
    const int last = classes().getLabelCount();  // node of label index 105
    ASSERT_EQ(frame.nodeAt(last + 1)->text(0), "Latidos no clasificados  [0]");
    selectNode(last);
    EXPECT_EQ(frame.classDisplay->getSelectedTypeLabel(), "V/t99");
    EXPECT_FALSE(frame.panelClass->isHidden());
    // Kind and label index are separate answers, so a large index cannot be taken for the
    // unclassified or false-beat node.
    EXPECT_EQ(frame.nodeKind(*frame.nodeAt(last)), TFrameClassification::kLabel);
    EXPECT_EQ(frame.nodeLabel(*frame.nodeAt(last)), last - 1);
}

TEST(FrameClassificationBinding, AStudyWithoutClassesCountsZero) {
    // Both beats are false, so no class exists: the label nodes stay with a count of 0, the grid
    // is empty, and the gallery has no class to show, which leaves the beat status blank.
    StudyFixture fixture{"X X", 5.0};
    TFrameClassification frame;
    frame.setStudy(&fixture.study);
    const std::vector<std::string> expected = {"Latidos clasificados  [0]",
                                               "N   [0]",
                                               "V   [0]",
                                               "F   [0]",
                                               "S   [0]",
                                               "P   [0]",
                                               "U   [0]",
                                               "Latidos no clasificados  [0]",
                                               "Falsos latidos  [2]"};
    EXPECT_EQ(nodeTexts(frame), expected);
    EXPECT_TRUE(frame.classDisplay->getClassIds().empty());
    EXPECT_EQ(frame.beatsDisplay->getSelectedClass(), nullptr);
    EXPECT_EQ(qtText::toStdString(frame.statusBeats->text()), "");
}
