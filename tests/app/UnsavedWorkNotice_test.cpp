#include "app/shell/UnsavedWorkNotice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/support/AppFixtures.h"
#include "model/TBeatClassification.h"
#include "model/THolterStudy.h"
#include "platform/door/HeldFolders.h"
#include "platform/end/UnsavedWork.h"
#include "platform/qt/loss/FolderLossTeller.h"
#include "support/qt/ScriptedUserPrompt.h"
#include "tests/support/LosableFolder.h"
#include "tests/support/ScopedFileSizeLimit.h"

namespace {

using Kind = ScriptedUserPrompt::Kind;

// A study closed, with a change, whose files' saves on the way out fail:
// what they could not save is told, never only logged. A full drive in one warning naming the
// files; the folder's loss by its one teller, once, with that what was
// being saved may be unfinished, and the program's end.
TEST(UnsavedWorkNotice, AStudyClosedWhoseSavesFailIsToldWhatWasNotSaved) {
    for (const bool lost : {false, true}) {
        SCOPED_TRACE(lost ? "folder lost" : "drive full");
        const platform::folderLossTeller::ScopedRun run;
        const platform::unsavedWork::Keeping keeping;
        TempDatabase data;
        LosableFolder held(data.db->databaseFolder());
        const int number = data.addStudy(THolterStudy::PROCESSED_STUDY, 5);
        THolterStudy* study = data.db->openStudy(number);
        study->classification->newClass();
        ScriptedUserPrompt prompt;
        if (lost) {
            held.lose();
            data.db->closeStudy(study);
        } else {
            const ScopedFileSizeLimit full(1);
            data.db->closeStudy(study);
        }
        unsavedWorkNotice::tell();
        ASSERT_EQ(prompt.messages().size(), 1U);
        const ScriptedUserPrompt::Message& told = prompt.messages().front();
        if (lost) {
            const platform::heldFolders::Lost loss{data.db->databaseFolder(),
                                                   platform::FolderLoss::Gone};
            EXPECT_EQ(told.kind, Kind::Error);
            EXPECT_EQ(told.text, platform::folderLossTeller::text(loss, true));
            EXPECT_TRUE(run.endRequested());
        } else {
            EXPECT_EQ(told.kind, Kind::Warning);
            EXPECT_TRUE(
                told.text.starts_with("Al cerrar no se pudo guardar:\n- las clases de "
                                      "latidos (" +
                                      data.file(number, "class").filename().string() + ")"))
                << told.text;
            EXPECT_FALSE(run.endRequested());
        }
        unsavedWorkNotice::tell();
        EXPECT_EQ(prompt.messages().size(), 1U) << "told once";
    }
}

}  // namespace
