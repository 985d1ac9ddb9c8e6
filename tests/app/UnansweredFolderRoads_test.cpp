#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QtTest/QTest>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/dialogs/TFormOpenStudy.h"
#include "app/dialogs/TFormStudyOrganizer.h"
#include "app/pages/TFrameArrhythmiaPage.h"
#include "app/pages/TStudyPageRegistry.h"
#include "app/shell/ReviewPages.h"
#include "app/shell/StudyViewTable.h"
#include "app/shell/TFrameHome.h"
#include "app/shell/THoldAnswerWait.h"
#include "app/shell/TMDIChild.h"
#include "app/shell/TMainForm.h"
#include "components/TLinearEcgDisplay.h"
#include "model/THolterStudy.h"
#include "platform/qt/guard/GuardedApplication.h"
#include "platform/qt/wait/ServedWait.h"
#include "platform/qtcore/QtText.h"
#include "platform/refusals/FolderLossText.h"
#include "support/AppFixtures.h"
#include "support/qt/ScriptedModalRunner.h"
#include "support/qt/ScriptedUserPrompt.h"
#include "tests/support/FileSystemRules.h"
#include "tests/support/LosableFolder.h"
#include "tests/support/RoutedHolding.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// While the folder hangs, a call there is abandoned a second into its wait
// (the bound of the operation, which the program has at 15 s): a road that
// returns while its call is still held was ended by the bound, and the
// notice comes at the wait's first tenth of a second, well inside it. While
// the folder answers, a call is waited for however loaded the machine.
constexpr std::chrono::milliseconds kHungBound = 1s;
constexpr std::chrono::milliseconds kAnswering = std::chrono::minutes(10);

// Counts the paints, during a wait, of the wait's notice inside `window`:
// the notice is all a wait paints, at each of its slices.
class NoticeWitness : public QObject {
public:
    NoticeWitness(QWidget& window, const fs::path& folder)
        : window(&window),
          notice(qtText::toQString(platform::folderLossText::notAnswering(folder))) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~NoticeWitness() override { QCoreApplication::instance()->removeEventFilter(this); }
    NoticeWitness(const NoticeWitness&) = delete;
    NoticeWitness& operator=(const NoticeWitness&) = delete;
    int paintedWithTheNotice = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const auto* label = qobject_cast<QLabel*>(watched);
        if (event->type() == QEvent::Paint && label != nullptr && label->window() == window &&
            platform::ServedWait::waiting() && label->text().startsWith(notice))
            ++paintedWithTheNotice;
        return false;
    }

private:
    QPointer<QWidget> window;
    QString notice;
};

// The message service, which may make the folder stop answering as the
// user answers the next question: a road that goes on from there.
class PromptBeforeAHang : public ScriptedUserPrompt {
public:
    bool askYesNo(const std::string& text, const platform::PromptLook& look) override {
        if (atQuestion) std::exchange(atQuestion, {})();
        return ScriptedUserPrompt::askYesNo(text, look);
    }
    std::function<void()> atQuestion;
};

// A key pressed in `widget`, delivered as the program's application
// delivers it: behind its last exception boundary, which tells a refusal
// no handler caught.
void pressKey(QWidget& widget, Qt::Key key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    platform::GuardedApplication::deliver(*qApp, &widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    platform::GuardedApplication::deliver(*qApp, &widget, &release);
}

// The same for a click of the left button at the middle of `widget`.
void clickMiddle(QWidget& widget) {
    const QPointF at = QRectF(widget.rect()).center();
    const QPointF global = widget.mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    platform::GuardedApplication::deliver(*qApp, &widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    platform::GuardedApplication::deliver(*qApp, &widget, &release);
}

// A database with a processed study whose folder is held, the window's
// thread routed and its waits shown as the program does (THoldAnswerWait),
// and whose folder stops answering at the test's word: every call there
// hangs in the kernel until the folder answers again.
class UnansweredFolderRoads : public ::testing::Test {
protected:
    UnansweredFolderRoads() {
        held.answerWithin(kAnswering);
        number = data.addStudy(THolterStudy::PROCESSED_STUDY, 5);
    }
    ~UnansweredFolderRoads() override { answerAgain(); }

    void stopAnswering() {
        before = folderContents(folder);
        told = prompt.messages().size();
        held.answerWithin(kHungBound);
        hung.emplace(folder);
    }
    // The folder answers again; the calls abandoned meanwhile have returned.
    void answerAgain() {
        if (!hung) return;
        windowsCalls = hung->windowsCalls();
        callsHeld = hung->callsHeld();
        held.answerWithin(kAnswering);
        hung.reset();
        EXPECT_TRUE(abandonedCallsReturned());
    }
    // The boxes shown since the folder stopped answering (questions and
    // file dialogs left out), once what the road left queued has run.
    std::vector<ScriptedUserPrompt::Message> toldSince() {
        QCoreApplication::processEvents();
        std::vector<ScriptedUserPrompt::Message> boxes;
        for (std::size_t i = told; i < prompt.messages().size(); ++i) {
            const ScriptedUserPrompt::Message& message = prompt.messages()[i];
            using Kind = ScriptedUserPrompt::Kind;
            if (message.kind == Kind::Information || message.kind == Kind::Warning ||
                message.kind == Kind::Error)
                boxes.push_back(message);
        }
        return boxes;
    }
    // The one box of a road refused while the folder did not answer: an
    // error saying so, and `kept`.
    void expectOneBox(const std::string& kept) {
        const std::vector<ScriptedUserPrompt::Message> boxes = toldSince();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].kind, ScriptedUserPrompt::Kind::Error);
        EXPECT_EQ(boxes[0].text, platform::folderLossText::unreachable(folder) +
                                     (kept.empty() ? "" : "\n\n" + kept));
    }
    // The main window over the database, shown, with a study of `beats`
    // beats (TempDatabase::addStudyWithEarlyPairs) open in its study window;
    // null when it did not open.
    TMDIChild* openWithEarlyPairs(int beats = 290) {
        const int number = data.addStudyWithEarlyPairs(beats);
        mainWindow = std::make_unique<TMainForm>(std::move(data.db), run);
        mainWindow->resize(1000, 700);
        mainWindow->show();
        if (!QTest::qWaitForWindowExposed(mainWindow.get())) return nullptr;
        mainWindow->openStudyNumber(number);
        return mainWindow->activeChild();
    }
    // A call of the road was held there, none of the window's thread, and
    // its window was painted with the notice of the wait while it waited.
    void expectTheWindowServed(const NoticeWitness& witness, int paintedBefore = 0) {
        EXPECT_GE(callsHeld, 1);
        EXPECT_EQ(windowsCalls, std::vector<std::string>{});
        EXPECT_GT(witness.paintedWithTheNotice, paintedBefore);
    }

    TempDatabase data;
    const fs::path folder = data.db->databaseFolder();
    LosableFolder held{folder};
    PromptBeforeAHang prompt;
    const THoldAnswerWait answerWait{false};
    int number = 0;
    std::optional<HungFolder> hung;
    std::map<std::string, std::string> before;
    std::size_t told = 0;
    std::vector<std::string> windowsCalls;
    int callsHeld = 0;
    ScriptedRun run;
    // Made by openWithEarlyPairs; it goes once the folder answers again,
    // before the folder's hold.
    std::unique_ptr<TMainForm> mainWindow;
};

// Opening a study from the chooser while the folder does not answer: one
// box within the bound, the main window painted with the notice meanwhile,
// no study window and nothing written; once the folder answers, the same
// road opens it. The folder stops answering as the user clicks OK, or, for
// a study to process, as the user says to process it: the box then says
// what the processing road keeps.
TEST_F(UnansweredFolderRoads, OpeningAStudyFromTheChooserIsRefusedOnceAndOpensLater) {
    const int acquired = data.addStudy(THolterStudy::ACQUIRED_STUDY, 5);
    TMainForm window(std::move(data.db), run);
    window.resize(640, 480);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const NoticeWitness witness(window, folder);
    const struct {
        int number;
        bool atTheQuestion;
        std::string kept;
    } cases[] = {
        {number, false, "El estudio no se abrió: se conserva como se guardó la última vez."},
        {acquired, true,
         "El estudio se conserva como estaba antes de procesarlo; podrá procesarlo de nuevo."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        bool hangAtOK = !c.atTheQuestion;
        ScriptedModalRunner modals;
        modals.script<TFormOpenStudy>([&](TFormOpenStudy& chooser) {
            chooser.FormShow();
            for (int row = 0; row < chooser.list()->topLevelItemCount(); ++row) {
                QTreeWidgetItem* item = chooser.list()->topLevelItem(row);
                item->setSelected(item->text(0).toInt() == c.number);
            }
            if (std::exchange(hangAtOK, false)) stopAnswering();
            chooser.ActionOKExecute();
            return platform::ModalResult::Ok;
        });
        if (c.atTheQuestion) {
            prompt.atQuestion = [this] { stopAnswering(); };
            prompt.answer(platform::PromptAnswer::Yes);
        }
        const int paintedBefore = witness.paintedWithTheNotice;
        window.action(MainAction::FileOpen)->trigger();
        expectOneBox(c.kept);
        EXPECT_EQ(window.activeChild(), nullptr);
        answerAgain();
        expectTheWindowServed(witness, paintedBefore);
        EXPECT_EQ(folderContents(folder), before);

        if (c.atTheQuestion) prompt.answer(platform::PromptAnswer::Yes);
        window.action(MainAction::FileOpen)->trigger();
        ASSERT_NE(window.activeChild(), nullptr);
        EXPECT_EQ(window.activeChild()->study()->id, c.number);
        EXPECT_EQ(toldSince().size(), 1u) << "nothing more told";
        delete window.activeChild()->parentWidget();
    }
}

// A class edit (a class of early pairs reclassified ventricular) left the study's
// results out of date, and the arrhythmia page is asked for while the
// folder does not answer (its hold unconfirmed, as a
// stopped disk leaves it): the run that would bring them up to date is
// refused in one box, the page says in its place that its data cannot be
// read and takes no input (never the results of before the edit), and the
// start page stays hidden under the study window. The update passes that
// follow (the window's timer) tell nothing more and call nothing there;
// the user's F5 asks again, told in one box more, which says that the
// results were not updated and nothing of changes not saved (F5 saves
// nothing the user made). Once the folder answers, the page shows the
// edit's results by itself.
TEST_F(UnansweredFolderRoads, AResultsPageThatCannotBeReadSaysSoOnceAndFillsOnceTheFolderAnswers) {
    TStudyPageRegistry& pages = TStudyPageRegistry::instance();
    pages.add(StudyView::Arrhythmia, [](QWidget* parent, IStudyPageEvents& events) {
        return std::make_unique<TFrameArrhythmiaPage>(parent, events);
    });
    const std::shared_ptr<void> registered(
        nullptr, [&pages](void*) { pages.remove(StudyView::Arrhythmia); });
    TMDIChild* child = openWithEarlyPairs();
    ASSERT_NE(child, nullptr);
    TMainForm& window = *mainWindow;
    THolterStudy& study = *child->study();
    // The arrhythmia page's tree: the only tree of the window.
    const QTreeWidget* page = child->findChild<QTreeWidget*>();
    ASSERT_NE(page, nullptr);
    const auto treeTexts = [page] {
        std::vector<std::string> texts;
        for (QTreeWidgetItemIterator node(const_cast<QTreeWidget*>(page)); *node; ++node)
            texts.push_back(qtText::toStdString((*node)->text(0)));
        return texts;
    };
    const std::vector<std::string> beforeTheEdit = treeTexts();
    study.reclassifyClass(2, "V");
    stopAnswering();
    held.fallSilentAfter(0, kHungBound);

    window.action(MainAction::ShowArrhythmia)->trigger();
    const auto expectRefusalsTold = [this](std::size_t count) {
        const std::vector<ScriptedUserPrompt::Message> boxes = toldSince();
        ASSERT_EQ(boxes.size(), count);
        EXPECT_TRUE(
            boxes.back().text.starts_with(platform::folderLossText::notAnsweringNow(folder)))
            << boxes.back().text;
    };
    expectRefusalsTold(1);
    EXPECT_FALSE(study.resultsUpToDate);
    EXPECT_TRUE(window.home()->isHidden());
    EXPECT_TRUE(child->isViewVisible(StudyView::Arrhythmia));
    EXPECT_TRUE(
        child->resultsNotice().starts_with(platform::folderLossText::notAnsweringNow(folder)))
        << child->resultsNotice();
    const auto noticeShown = [child] {
        for (const QLabel* label : child->findChildren<QLabel*>())
            if (label->isVisible() && qtText::toStdString(label->text()) == child->resultsNotice())
                return true;
        return false;
    };
    EXPECT_TRUE(noticeShown());
    EXPECT_FALSE(page->isEnabled());

    const int callsBefore = hung->callsHeld();
    for (int pass = 0; pass < 5; ++pass) window.updateActions();
    expectRefusalsTold(1);
    EXPECT_EQ(hung->callsHeld(), callsBefore);
    EXPECT_TRUE(window.home()->isHidden());

    const std::string notUpdated =
        "Los resultados no se actualizaron. Vuelva a intentarlo en un momento.";
    window.action(MainAction::StudyUpdateResults)->trigger();
    expectRefusalsTold(2);
    EXPECT_EQ(toldSince().back().text,
              platform::folderLossText::notAnsweringNow(folder) + "\n\n" + notUpdated);
    EXPECT_TRUE(noticeShown());

    answerAgain();
    held.answerAgain();
    ASSERT_TRUE(QTest::qWaitFor([child] { return child->resultsNotice().empty(); }, 60000));
    EXPECT_TRUE(study.resultsUpToDate);
    EXPECT_FALSE(noticeShown());
    EXPECT_TRUE(page->isEnabled());
    EXPECT_TRUE(child->isViewVisible(StudyView::Arrhythmia));
    EXPECT_NE(treeTexts(), beforeTheEdit);
    EXPECT_EQ(toldSince().size(), 2u) << "nothing more told";
}

// The average page shows a beat clicked in the strip, and a class edit (a
// class of early pairs made ventricular, as the strip's menu makes it)
// leaves the results out of date as the folder stops answering, as a
// stopped local disk leaves it (its hold unconfirmed, every call there
// held). Each act of the user is then told in one box, never a second for
// the results update that follows it: a beat clicked in the strip, F8 to
// the arrhythmia page, F7 back to the average page (whose beat is read
// again), the strip moved to its end. Once the folder answers, the results
// are brought up to date, untold.
TEST_F(UnansweredFolderRoads, EachActInAStopIsToldInOneBox) {
    TStudyPageRegistry& pages = TStudyPageRegistry::instance();
    registerReviewPages(pages);
    const std::shared_ptr<void> registered(nullptr, [&pages](void*) {
        for (const StudyViewRow& row : StudyViewTable::rows()) pages.remove(row.view);
    });
    // More beats than any reading keeps in memory.
    TMDIChild* child = openWithEarlyPairs(20000);
    ASSERT_NE(child, nullptr);
    TMainForm& window = *mainWindow;
    THolterStudy& study = *child->study();
    auto* strip = child->findChild<TLinearEcgDisplay*>();
    ASSERT_NE(strip, nullptr);
    window.action(MainAction::ShowAverage)->trigger();
    clickMiddle(*strip);
    ASSERT_TRUE(study.resultsUpToDate);
    ASSERT_TRUE(toldSince().empty());

    study.reclassifyClass(2, "V");
    stopAnswering();
    held.fallSilentAfter(0, kHungBound);
    // The strip's end may be drawn from what the earlier acts read: a
    // refused drawing says so in the strip, a refused read in a box.
    const struct {
        const char* act;
        std::function<void()> make;
        StudyView shown;
        std::size_t leastBoxes;
    } acts[] = {
        {"a beat clicked in the strip", [&] { clickMiddle(*strip); }, StudyView::Average, 1},
        {"F8", [&] { window.action(MainAction::ActionPreviousView)->trigger(); },
         StudyView::Arrhythmia, 1},
        {"F7", [&] { window.action(MainAction::ActionNextView)->trigger(); }, StudyView::Average,
         1},
        {"the strip moved to its end (End)", [&] { pressKey(*strip, Qt::Key_End); },
         StudyView::Average, 0},
    };
    for (const auto& a : acts) {
        SCOPED_TRACE(a.act);
        // Counted without a pass of the timer, which would run the update
        // before the act.
        const std::size_t before = prompt.messages().size() - told;
        a.make();
        // The passes of the window's timer.
        for (int pass = 0; pass < 5; ++pass) window.updateActions();
        const std::vector<ScriptedUserPrompt::Message> boxes = toldSince();
        ASSERT_GE(boxes.size(), before + a.leastBoxes);
        ASSERT_LE(boxes.size(), before + 1);
        if (boxes.size() > before) {
            EXPECT_TRUE(
                boxes.back().text.starts_with(platform::folderLossText::notAnsweringNow(folder)))
                << boxes.back().text;
        }
        EXPECT_TRUE(child->isViewVisible(a.shown));
        EXPECT_FALSE(study.resultsUpToDate);
        EXPECT_TRUE(
            child->resultsNotice().starts_with(platform::folderLossText::notAnsweringNow(folder)))
            << "never the results of before the edit";
    }

    const std::size_t told = toldSince().size();
    answerAgain();
    held.answerAgain();
    ASSERT_TRUE(QTest::qWaitFor([child] { return child->resultsNotice().empty(); }, 60000));
    EXPECT_TRUE(study.resultsUpToDate);
    EXPECT_EQ(toldSince().size(), told) << "nothing more told";
    EXPECT_TRUE(child->parentWidget()->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The study organizer over the database, shown.
class UnansweredOrganizer : public UnansweredFolderRoads {
protected:
    UnansweredOrganizer() {
        organizer.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&organizer));
        organizer.listStudies->topLevelItem(0)->setSelected(true);
    }

    TFormStudyOrganizer organizer{*data.db};
    NoticeWitness witness{organizer, folder};
};

// A deletion while the folder does not answer: one box, saying that nothing
// was deleted, the organizer painted with the notice meanwhile; once the
// folder answers, every file of the folder is as it was and the study opens;
// then the same road deletes it.
TEST_F(UnansweredOrganizer, ARefusedDeletionDeletesNothingAndDeletesOnceTheFolderAnswers) {
    stopAnswering();
    prompt.answer(platform::PromptAnswer::Yes);
    organizer.ActionDelete->trigger();
    expectOneBox("No se borró nada: todo sigue como estaba.");
    answerAgain();
    expectTheWindowServed(witness);
    EXPECT_EQ(folderContents(folder), before);
    THolterStudy* study = data.db->openStudy(number);
    ASSERT_NE(study, nullptr);
    data.db->closeStudy(study);

    organizer.fillStudyList({});
    organizer.listStudies->topLevelItem(0)->setSelected(true);
    prompt.answer(platform::PromptAnswer::Yes);
    organizer.ActionDelete->trigger();
    EXPECT_EQ(toldSince().size(), 1u) << "nothing more told";
    EXPECT_TRUE(organizer.shownRows().empty());
    EXPECT_FALSE(fs::exists(data.file(number, "ecg")));
}

// An archive save while the database folder does not answer: one box, the
// organizer painted with the notice meanwhile, no archive and nothing
// beside it, the study still selected; once the folder answers, the same
// road saves it. Also where the archive is to go into the database folder
// itself: no look at it is made on the window's thread either.
TEST_F(UnansweredOrganizer, ARefusedArchiveSaveLeavesNoArchiveAndSavesOnceTheFolderAnswers) {
    for (const fs::path& archives : {madeFolder(data.temp / "archives"), folder}) {
        SCOPED_TRACE(archives.string());
        const fs::path archive = archives / "archivo.zip";
        organizer.listStudies->topLevelItem(0)->setSelected(true);
        const std::map<std::string, std::string> archivesBefore = folderContents(archives);
        stopAnswering();
        const int paintedBefore = witness.paintedWithTheNotice;
        prompt.choosePath(archive.string());
        organizer.ActionArchiveSave->trigger();
        expectOneBox("El estudio no se guardó en el archivo.");
        answerAgain();
        expectTheWindowServed(witness, paintedBefore);
        EXPECT_EQ(folderContents(archives), archivesBefore);
        EXPECT_EQ(folderContents(folder), before);

        EXPECT_TRUE(organizer.listStudies->topLevelItem(0)->isSelected());
        prompt.choosePath(archive.string());
        organizer.ActionArchiveSave->trigger();
        const std::vector<ScriptedUserPrompt::Message> boxes = toldSince();
        ASSERT_EQ(boxes.size(), 2u) << "one more";
        EXPECT_EQ(boxes.back().text, "El estudio se guardó en el archivo " + archive.string());
        EXPECT_TRUE(fs::exists(archive));
    }
}

}  // namespace
