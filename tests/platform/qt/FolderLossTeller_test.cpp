#include "platform/qt/loss/FolderLossTeller.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <string>
#include <vector>

#include "platform/qt/windows/EFolderLostWhileWaiting.h"
#include "platform/qt/windows/ModalDialogs.h"
#include "platform/refusals/FolderLossText.h"
#include "support/qt/ScriptedUserPrompt.h"

namespace {

namespace teller = platform::folderLossTeller;
using platform::FolderLoss;

const platform::heldFolders::Lost kLost{"/db", FolderLoss::TakenOver};

// One box per lost folder, whoever hands the loss over and how often; then
// the run's end, once, with every dialog still open closed and the road
// waiting on it stopped.
TEST(FolderLossTeller, TellsOneBoxPerLossThenClosesEveryDialogAndEndsTheRun) {
    ScriptedUserPrompt prompt;
    int ends = 0;
    const teller::ScopedRun run([&ends] { ++ends; });
    QDialog dialog;
    bool stopped = false;
    QTimer::singleShot(0, &dialog, [] {
        teller::tell(kLost, "first");
        teller::tell(kLost, "second");
    });
    try {
        platform::showModal(dialog);
    } catch (const platform::EFolderNotHeld& error) {
        stopped = true;
        teller::tell({error.folder(), error.loss()}, "the road's");
    }
    EXPECT_TRUE(stopped);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(prompt.texts(), std::vector<std::string>{"first"});
    EXPECT_TRUE(teller::told("/db"));
    EXPECT_TRUE(run.endRequested());
    EXPECT_EQ(ends, 1);
}

// That what was being saved may be unfinished, only where a write was
// refused: said by the road that met the refusal, or by the one it was left
// to; never for a loss met at a dialog or question.
TEST(FolderLossTeller, SaysWhatWasSavedMayBeUnfinishedOnlyWhereAWriteWasRefused) {
    const std::string end = "\n\n" + platform::folderLossText::ending(kLost.loss, {});
    const std::string waiting = platform::folderLossText::whileWaiting(kLost.folder, kLost.loss);
    const std::string writing = platform::folderLossText::whileWriting(kLost.folder, kLost.loss);
    {
        const teller::ScopedRun run;
        EXPECT_EQ(teller::text(kLost, false), waiting + end);
        EXPECT_EQ(teller::text(kLost, false, "Kept."), waiting + "\n\nKept." + end);
        EXPECT_EQ(teller::text(kLost, true), writing + end);
        teller::leaveToTheRoad(platform::EFolderLostWhileWaiting(kLost.folder, kLost.loss));
        EXPECT_EQ(teller::text(kLost, false), waiting + end);
        teller::leaveToTheRoad(platform::EFolderNotHeld(kLost.folder, kLost.loss));
        EXPECT_EQ(teller::text(kLost, false), writing + end);
    }
    const teller::ScopedRun next;
    EXPECT_EQ(teller::text(kLost, false), waiting + end) << "each run its own";
}

}  // namespace
