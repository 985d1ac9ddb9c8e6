#include <gtest/gtest.h>

#include <QDialog>
#include <QtTest/QTest>
#include <chrono>

#include "app/shell/FolderLossEnding.h"
#include "app/shell/THoldWatch.h"
#include "platform/hold/HoldPace.h"
#include "platform/qt/guard/SlotGuard.h"
#include "platform/qt/loss/ScopedOpenStudies.h"
#include "platform/refusals/FolderLossText.h"
#include "support/qt/ScriptedUserPrompt.h"
#include "tests/support/LosableFolder.h"
#include "tests/support/TempFolder.h"

namespace {

using std::chrono::milliseconds;

// Generous: only a broken test waits this long.
constexpr int kLimitMs = 60000;

// The watch over a stand-in for the hold, with a short look so that the
// test waits for the event it means (the watch's looks, the tell), not for a
// window of time.
TEST(HoldWatch, AHoldLostWhileIdleIsToldOnce) {
    bool held = true;
    int looks = 0;
    int told = 0;
    THoldWatch watch(
        [&held, &looks] {
            ++looks;
            return held;
        },
        {[] { ADD_FAILURE() << "no dialog is open"; }, [&told] { ++told; }}, milliseconds(5));
    EXPECT_TRUE(QTest::qWaitFor([&looks] { return looks >= 3; }, kLimitMs));
    EXPECT_EQ(told, 0) << "nothing told while held";
    held = false;
    EXPECT_TRUE(QTest::qWaitFor([&told] { return told > 0; }, kLimitMs));
    const int looksBefore = looks;
    EXPECT_FALSE(watch.look()) << "once told, the watch looks no more";
    EXPECT_EQ(looks, looksBefore);
    EXPECT_EQ(told, 1);
}

// A dialog open when the loss is found: a road waits on it. The watch asks
// for it to be closed at every look, and ends only once it is gone.
TEST(HoldWatch, ADialogOpenIsClosedBeforeTheEnd) {
    int closings = 0;
    int ends = 0;
    THoldWatch watch([] { return false; }, {[&closings] { ++closings; }, [&ends] { ++ends; }},
                     milliseconds(5));
    {
        QDialog dialog;
        dialog.setModal(true);
        dialog.show();
        EXPECT_FALSE(watch.look());
        EXPECT_FALSE(watch.look());
        EXPECT_EQ(closings, 2);
        EXPECT_EQ(ends, 0);
    }
    EXPECT_TRUE(watch.look());
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(watch.look());
    EXPECT_EQ(closings, 2);
}

// A drive pulled out is told within 5 s, a second of it left for the box:
// the hold's next look comes within a renewal period, finds the name
// missing and, looking again, calls it lost after the loss span; the
// watch sees it at its next look, and a coarse timer's may come 5 % late.
TEST(HoldWatch, ALossIsSeenSoonEnoughToBeToldWithinFiveSeconds) {
    const platform::HoldPace pace;
    const milliseconds seen = pace.renewal + pace.lossSpan + pace.lookAgain +
                              THoldWatch::kInterval + THoldWatch::kInterval / 20;
    EXPECT_LE(seen.count(), 4000);
}

// The program's ending, idle: one box with the folder, why, what the open
// studies lose and the end; nothing when a road that met the loss told it
// (its box said how the program ends).
TEST(HoldWatch, TheEndingTellsTheLossUnlessARoadDid) {
    for (const bool roadTold : {false, true}) {
        SCOPED_TRACE(roadTold ? "told by a road" : "idle");
        const TempFolder temp;
        LosableFolder held(temp / "database");
        held.lose(platform::FolderLoss::TakenOver);
        ScriptedUserPrompt prompt;
        const std::vector<std::string> unsaved{"las clases de latidos (00000001.class)"};
        const platform::ScopedOpenStudies studies([&unsaved] { return unsaved; });
        if (roadTold) platform::guardSlot([] { platform::heldFolders::checkAllHeld(); });
        const std::size_t toldBefore = prompt.texts().size();
        folderLossEnding::tell(temp / "elsewhere");
        if (roadTold) {
            EXPECT_EQ(prompt.texts().size(), toldBefore);
            continue;
        }
        ASSERT_EQ(prompt.texts().size(), toldBefore + 1);
        EXPECT_EQ(prompt.texts().back(),
                  platform::folderLossText::whileIdle(temp / "database",
                                                      platform::FolderLoss::TakenOver, unsaved));
    }
}

}  // namespace
