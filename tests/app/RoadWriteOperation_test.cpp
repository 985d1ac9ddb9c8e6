#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <vector>

#include "app/roads/IStudyRunDialogs.h"
#include "app/roads/TStudyRoads.h"
#include "app/support/AppFixtures.h"
#include "engine/analyses/TAnalysisSet.h"
#include "model/THolterStudy.h"
#include "model/TSignal.h"
#include "platform/door/HeldFolders.h"
#include "platform/qt/windows/ModalResult.h"
#include "platform/refusals/FolderLossText.h"
#include "support/qt/ScriptedUserPrompt.h"
#include "tests/support/LosableFolder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform::ModalResult;

// The pre-processing dialog of the road as a script: the folder stops
// answering while it is open, and the dialog then does what the row says.
class SilencingRun : public IStudyRunDialogs {
public:
    SilencingRun(LosableFolder& held, std::function<ModalResult(TSignal&)> atClose)
        : held(held), atClose(std::move(atClose)) {}
    ModalResult preProcess(THolterStudy&, TSignal& output) override {
        held.fallSilentAfter(0, 150ms);
        return atClose(output);
    }
    ModalResult process(THolterStudy&) override {
        ADD_FAILURE() << "processed";
        return ModalResult::Cancel;
    }
    bool measureST(THolterStudy&) override { return false; }

private:
    LosableFolder& held;
    std::function<ModalResult(TSignal&)> atClose;
};

struct Row {
    const char* name;
    std::function<ModalResult(TSignal&)> atClose;
};

// The processing road of a study whose folder stops answering while its
// pre-processing dialog is open: whether the dialog's own save met the
// refusal, or the road's step after the dialog meets it (the working
// recording closed and removed, the study saved), the road is refused with
// one wait in all, and its way out (the recording and the study closed, the
// study's parts saved) asks nothing again; the refusal is told once, as the
// processing's.
TEST(RoadWriteOperation, ARoadWhoseFolderStopsAnsweringWaitsOnce) {
    const std::vector<Row> rows = {
        {"the dialog's save refused",
         [](TSignal& output) {
             const std::vector<signed char> samples(3 * 250, 5);
             output.appendSamples(samples.data(), static_cast<int>(samples.size()));
             ADD_FAILURE() << "the dialog saved";
             return ModalResult::Ok;
         }},
        {"the step after the dialog refused", [](TSignal&) { return ModalResult::Ignore; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempDatabase data;
        const int number = data.addStudy(THolterStudy::ACQUIRED_STUDY, 60);
        LosableFolder held(data.db->databaseFolder());
        ScriptedUserPrompt prompt;
        prompt.answer(platform::PromptAnswer::Yes);  // process now
        SilencingRun dialogs(held, row.atClose);
        TStudyRoads roads(*data.db, dialogs,
                          {[](THolterStudy&) {},
                           [](THolterStudy&, std::unique_ptr<TAnalysisSet>) {
                               ADD_FAILURE() << "a study window";
                           }});
        int waits = 0;
        long askedByThen = 0;
        platform::heldFolders::setWaitWatcher([&](const fs::path&, bool waiting) {
            if (waiting) return;
            ++waits;
            askedByThen = held.confirmations();
        });
        roads.open(number);
        platform::heldFolders::setWaitWatcher({});
        ASSERT_FALSE(prompt.messages().empty());
        EXPECT_EQ(prompt.messages().back().text,
                  platform::folderLossText::unreachable(data.db->databaseFolder()) + "\n\n" +
                      "El estudio se conserva como estaba antes de procesarlo; podrá procesarlo "
                      "de nuevo.")
            << "told as the processing's";
        EXPECT_EQ(waits, 1);
        EXPECT_EQ(held.confirmations(), askedByThen) << "asked again after the answer";
    }
}

}  // namespace
