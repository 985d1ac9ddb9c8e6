/*
 * Drives the conclusion page as a user would: typing in its editor, triggering its actions,
 * showing and hiding it. ConclusionFixture supplies what surrounds the page: a data folder for the
 * phrase library, a scripted prompt that answers its questions, a database that counts or refuses
 * saves, and a scripted phrase dialog. An answer has to be queued before the step that raises the
 * question. A page refers to its fixture, so it is created after it and destroyed first.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <stdexcept>

#include "model/THolterStudy.h"
#include "platform/Errors.h"
#include "report/PhraseLibrary.h"
#include "report/TFrameConclusionView.h"
#include "report/TFrameRichEdit.h"
#include "tests/support/InertDatabase.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"
#include "tests/support/qt/ScriptedUserPrompt.h"

namespace {

// A refused save throws before the count goes up, so saves holds only those that went through.
class CountingDatabase : public InertDatabase {
public:
    void saveStudy(THolterStudy*) override {
        if (!refusal.empty()) throw EHolterError(refusal);
        ++saves;
    }
    int saves = 0;
    std::string refusal;  // the text of every save's failure, when set
};

// The order of the members matters: dataDir takes its value from folder, which must exist first.
// On destruction the variable is restored before the folder goes.
struct ConclusionFixture {
    TempFolder folder;
    ScopedEnv dataDir{"RERIDAVO_DATA_DIR", folder.path().string()};
    ScriptedUserPrompt prompt;
    CountingDatabase database;
    THolterStudy study;
    // The answers the dialog will give, taken from the front, one for each call. With none left
    // the dialog returns false, as if cancelled.
    std::vector<report::PhraseDraft> dialogAnswers;
    // The drafts the dialog was given.
    std::vector<report::PhraseDraft> dialogCalls;
    // When set, every dialog call throws this text, after the call has been recorded.
    std::string dialogFailure;

    std::unique_ptr<TFrameConclusionView> page() {
        auto made = std::make_unique<TFrameConclusionView>(
            nullptr, database, [this](report::PhraseDraft& draft) {
                // Recorded before the answer overwrites it, so the tests see the draft as the page
                // handed it over.
                dialogCalls.push_back(draft);
                if (!dialogFailure.empty()) throw std::runtime_error(dialogFailure);
                if (dialogAnswers.empty()) return false;
                draft = dialogAnswers.front();
                dialogAnswers.erase(dialogAnswers.begin());
                return true;
            });
        made->setStudy(&study);
        return made;
    }
};

// Adds to the text already there and counts as an edit, so the page has something to save.
void typeInto(TFrameRichEdit& editor, const QString& text) {
    editor.richEditText->moveCursor(QTextCursor::End);
    editor.richEditText->insertPlainText(text);
}

TEST(ConclusionPage, ShowingLoadsTheStudysConclusionWithTheCaretAtTheEnd) {
    ConclusionFixture fixture;
    auto page = fixture.page();
    EXPECT_TRUE(fixture.study.studyData.contains("conclusion"));
    // Set after setStudy, so the text can only reach the editor if show() reads it from the study.
    fixture.study.studyData["conclusion"] = "{\\rtf1 Ritmo sinusal}";
    page->show();
    EXPECT_EQ(page->frmConclusionEdit->richEditText->toPlainText(), QString("Ritmo sinusal"));
    EXPECT_EQ(page->frmConclusionEdit->pnTitle->text(), QString("Conclusiones"));
    // "Ritmo sinusal" has 13 characters, so position 13 is its end.
    EXPECT_EQ(page->frmConclusionEdit->richEditText->textCursor().position(), 13);
    EXPECT_FALSE(page->frmConclusionEdit->isModified());
    EXPECT_TRUE(page->isDataButtonDown());
}

// Three rounds on one page: no change asks nothing, Yes saves, and No goes back to the last saved
// text.
TEST(ConclusionPage, LeavingAsksOnlyWithChangesAndSavesOrReloads) {
    ConclusionFixture fixture;
    auto page = fixture.page();
    page->show();
    page->hide();
    EXPECT_TRUE(fixture.prompt.messages().empty());
    EXPECT_FALSE(page->isDataButtonDown());

    page->show();
    typeInto(*page->frmConclusionEdit, "Normal");
    fixture.prompt.answer(platform::PromptAnswer::Yes);
    page->hide();
    EXPECT_EQ(fixture.prompt.texts().back(),
              "El informe ha sido modificado ¿Desea guardar los cambios?");
    EXPECT_EQ(fixture.prompt.messages().back().look.title, "Atención");
    EXPECT_EQ(fixture.prompt.messages().back().look.icon, platform::PromptIcon::None);
    EXPECT_EQ(fixture.database.saves, 1);
    // The study holds the conclusion as RTF, so the typed word is looked for inside it.
    EXPECT_NE(fixture.study.studyData["conclusion"].find("Normal"), std::string::npos);
    EXPECT_FALSE(page->frmConclusionEdit->ActionSave->isEnabled());

    page->show();
    typeInto(*page->frmConclusionEdit, " descartado");
    fixture.prompt.answer(platform::PromptAnswer::No);
    page->hide();
    // The count stays at 1 from the round before, and the editor is back to "Normal" without the
    // discarded word.
    EXPECT_EQ(fixture.database.saves, 1);
    EXPECT_EQ(page->frmConclusionEdit->richEditText->toPlainText(), QString("Normal"));
}

TEST(ConclusionPage, ClosingTheWindowWithChangesAsksToo) {
    ConclusionFixture fixture;
    {
        // The page is never hidden here: the end of the block destroys it while still shown, and
        // that has to ask as well. The fixture lives on outside the block, so the result can be
        // checked.
        auto page = fixture.page();
        page->show();
        typeInto(*page->frmConclusionEdit, "Sin cambios");
        fixture.prompt.answer(platform::PromptAnswer::Yes);
    }
    EXPECT_EQ(fixture.database.saves, 1);
    EXPECT_NE(fixture.study.studyData["conclusion"].find("Sin cambios"), std::string::npos);
}

// A save that fails (the folder refused it, the user gave it up at its
// notice) is told, and leaves the text in the editor, still to save, and the
// study's conclusion as it was: leaving the page asks, and No discards it.
TEST(ConclusionPage, ASaveThatFailsLeavesTheTextToSaveAndTheStudyAsItWas) {
    ConclusionFixture fixture;
    fixture.study.studyData["conclusion"] = "{\\rtf1 Ritmo sinusal}";
    auto page = fixture.page();
    page->show();
    typeInto(*page->frmConclusionEdit, " y pausas");
    fixture.database.refusal = "La carpeta no responde en este momento.";
    page->frmConclusionEdit->ActionSave->trigger();
    // An ASSERT, since the next check reads the last message and needs one to be there.
    ASSERT_EQ(fixture.prompt.messages().size(), 1U);
    EXPECT_NE(fixture.prompt.texts().back().find(fixture.database.refusal), std::string::npos);
    // The new text must not stay in the study after the refusal, because the reload after No takes
    // the conclusion from there.
    EXPECT_EQ(fixture.study.studyData["conclusion"], "{\\rtf1 Ritmo sinusal}");
    EXPECT_TRUE(page->frmConclusionEdit->isModified());
    EXPECT_TRUE(page->frmConclusionEdit->ActionSave->isEnabled());
    fixture.prompt.answer(platform::PromptAnswer::No);
    page->hide();
    EXPECT_EQ(fixture.prompt.texts().back(),
              "El informe ha sido modificado ¿Desea guardar los cambios?");
    EXPECT_EQ(page->frmConclusionEdit->richEditText->toPlainText(), QString("Ritmo sinusal"));
    EXPECT_EQ(fixture.study.studyData["conclusion"], "{\\rtf1 Ritmo sinusal}");
}

TEST(ConclusionPage, ALongConclusionIsSavedWholeWithoutAWordAndLeavesThePageSaved) {
    ConclusionFixture fixture;
    auto page = fixture.page();
    page->show();
    typeInto(*page->frmConclusionEdit, QString(5000, 'x'));
    page->frmConclusionEdit->ActionSave->trigger();
    EXPECT_EQ(fixture.database.saves, 1);
    // More than 5000, because the RTF adds its own control words to the 5000 letters.
    EXPECT_GT(fixture.study.studyData["conclusion"].size(), 5000u);
    EXPECT_FALSE(page->frmConclusionEdit->isModified());
    EXPECT_TRUE(fixture.prompt.messages().empty());
    page->hide();
    EXPECT_TRUE(fixture.prompt.messages().empty());
}

// select takes a group and a phrase index, with -1 for the group itself. The added phrase becomes
// the selected one, at (0, 0), and its text shows in the phrase editor.
TEST(ConclusionPage, ADoubleClickedPhraseGoesToTheConclusionsSelection) {
    ConclusionFixture fixture;
    auto page = fixture.page();
    page->show();
    typeInto(*page->frmConclusionEdit, "Inicio ");
    page->library().addGroup("Ritmo");
    page->select(0, -1);
    fixture.dialogAnswers.push_back({"Sinusal", "{\\rtf1 {\\b sinusal}}", true});
    page->acAddItem->trigger();
    ASSERT_EQ(page->library().groups()[0].phrases.size(), 1u);
    EXPECT_EQ(page->selection(), std::make_pair(0, 0));
    EXPECT_EQ(page->frmPhraseEdit->richEditText->toPlainText(), QString("sinusal"));
    page->select(0, -1);
    page->insertSelectedPhrase();  // a group inserts nothing
    page->select(0, 0);
    page->insertSelectedPhrase();
    // The caret was left after "Inicio ", so the phrase lands there, and the insertion counts as a
    // change to save.
    EXPECT_EQ(page->frmConclusionEdit->richEditText->toPlainText(), QString("Inicio sinusal"));
    EXPECT_TRUE(page->frmConclusionEdit->isModified());
    // The conclusion is still unsaved when the page is destroyed at the end of the test, and this
    // answers the question it then asks.
    fixture.prompt.answer(platform::PromptAnswer::No);
}

// Both pages work on the same data folder. "Dos" gets index 1 although the second page was made
// before "Uno" was added, so its library takes in the other page's groups rather than writing over
// them.
TEST(ConclusionPage, TwoPagesEditingOneLibraryLoseNothing) {
    ConclusionFixture fixture;
    auto first = fixture.page();
    auto second = fixture.page();
    first->library().addGroup("Uno");
    second->library().addGroup("Dos");
    first->select(0, -1);
    fixture.dialogAnswers.push_back({"Frase uno", "{\\rtf1 uno}", true});
    first->acAddItem->trigger();
    second->select(1, -1);
    fixture.dialogAnswers.push_back({"Frase dos", "{\\rtf1 dos}", true});
    second->acAddItem->trigger();
    EXPECT_EQ(second->tvPhrases->topLevelItemCount(), 2);
    // Nothing was done on the first page since, so its tree follows changes made by the other one.
    EXPECT_EQ(first->tvPhrases->topLevelItem(1)->child(0)->text(0), QString("Frase dos"));
    // A library of its own, loaded from the folder, shows what was really stored and not what the
    // pages hold in memory.
    report::PhraseLibrary onDisk(fixture.folder.path(), "ES");
    onDisk.load();
    ASSERT_EQ(onDisk.groups().size(), 2u);
    EXPECT_EQ(onDisk.groups()[0].phrases.size(), 1u);
    EXPECT_EQ(onDisk.groups()[1].phrases.size(), 1u);
}

TEST(ConclusionPage, PhraseActionsFollowTheSelectionAndDropsKeepTwoLevels) {
    ConclusionFixture fixture;
    auto page = fixture.page();
    page->library().addGroup("A");
    page->library().addGroup("B");
    page->library().addPhrase(0, {"a1", "{\\rtf1 a1}", 0});
    page->library().addPhrase(0, {"a2", "{\\rtf1 a2}", 0});
    page->select(0, -1);
    EXPECT_TRUE(page->acAddItem->isEnabled());
    // Group A has B below it and still cannot move down: the action is for phrases, and groups are
    // moved by dropping them.
    EXPECT_FALSE(page->acNodeMoveDown->isEnabled());
    page->select(0, 0);
    EXPECT_FALSE(page->acAddItem->isEnabled());
    // The group becomes a2, a1 and the selection goes along with a1. If it stayed on the first
    // row, the next trigger would move a2 down instead.
    page->acNodeMoveDown->trigger();
    EXPECT_EQ(page->library().groups()[0].phrases[1].title, "a1");
    page->acNodeMoveDown->trigger();  // the last of its group stays
    EXPECT_EQ(page->library().groups()[0].phrases[1].title, "a1");
    page->select(0, 1);
    // Dropped on a group, a phrase moves into it: B now holds a1, and A keeps a2.
    page->dropSelectedOn(page->tvPhrases->topLevelItem(1));
    EXPECT_EQ(page->library().groups()[1].phrases[0].title, "a1");
    page->select(1, -1);
    // Dropped on another group, a group takes its place instead of going inside it: the order
    // becomes B, A, and B brings a1 along.
    page->dropSelectedOn(page->tvPhrases->topLevelItem(0));
    EXPECT_EQ(page->library().groups()[0].label, "B");
    EXPECT_EQ(page->library().groups()[0].phrases.size(), 1u);
    page->select(0, -1);
    fixture.prompt.answer(platform::PromptAnswer::Yes);
    // Deleting B asks first and takes its phrase with it, leaving only A.
    page->acDelNode->trigger();
    EXPECT_EQ(page->library().groups().size(), 1u);
    EXPECT_EQ(fixture.prompt.messages().back().text, "Desea eliminar el grupo y sus frases?");
    EXPECT_EQ(fixture.prompt.messages().back().look,
              (platform::PromptLook{"Atención", platform::PromptIcon::None}));
}

}  // namespace

namespace {

// The dialog throws in both actions. Each failure is told after the text of its own action, and
// neither changes the library: the group keeps its one phrase and the editor still shows it.
TEST(ConclusionPage, PhraseFailuresAreReportedWithTheirActionsText) {
    ConclusionFixture fixture;
    auto page = fixture.page();
    page->library().addGroup("A");
    page->library().addPhrase(0, {"a1", "{\\rtf1 a1}", 0});
    fixture.dialogFailure = "sin memoria";
    page->select(0, -1);
    page->acAddItem->trigger();
    page->select(0, 0);
    page->acEditItem->trigger();
    EXPECT_EQ(fixture.prompt.texts(),
              (std::vector<std::string>{"Error al copiar texto: sin memoria",
                                        "Error al guardar frase. sin memoria"}));
    EXPECT_EQ(page->library().groups()[0].phrases.size(), 1u);
    EXPECT_EQ(page->frmPhraseEdit->richEditText->toPlainText(), QString("a1"));
}

TEST(ConclusionPage, OnlyThePagesFirstNewPhraseTakesTheRecordedColourAlone) {
    ConclusionFixture fixture;
    auto page = fixture.page();
    page->library().addGroup("A");
    page->select(0, -1);
    // No answers are queued, so both dialogs are cancelled. The first still uses up the page's
    // first new phrase, and the second draft no longer has firstNewOfPage set.
    page->acAddItem->trigger();
    page->acAddItem->trigger();
    page->select(0, -1);
    page->library().addPhrase(0, {"a1", "{\\rtf1 a1}", 0});
    page->select(0, 0);
    page->acEditItem->trigger();
    // An ASSERT, because the checks below index the three recorded drafts.
    ASSERT_EQ(fixture.dialogCalls.size(), 3u);
    EXPECT_TRUE(fixture.dialogCalls[0].isNew && fixture.dialogCalls[0].firstNewOfPage);
    EXPECT_TRUE(fixture.dialogCalls[1].isNew && !fixture.dialogCalls[1].firstNewOfPage);
    EXPECT_FALSE(fixture.dialogCalls[2].isNew || fixture.dialogCalls[2].firstNewOfPage);
}

// setText stands for the user's edit in the tree. The page passes the label on through the event
// loop, so the library still has the empty label of the new group until processEvents runs.
TEST(ConclusionPage, LabelsEditedInPlaceReachTheLibraryAfterTheEdit) {
    ConclusionFixture fixture;
    auto page = fixture.page();
    page->acAddNode->trigger();
    ASSERT_EQ(page->library().groups().size(), 1u);
    page->tvPhrases->topLevelItem(0)->setText(0, "Ritmo");
    EXPECT_EQ(page->library().groups()[0].label, "");
    QCoreApplication::processEvents();
    EXPECT_EQ(page->library().groups()[0].label, "Ritmo");
    EXPECT_EQ(page->tvPhrases->topLevelItem(0)->text(0), QString("Ritmo"));
}

}  // namespace
