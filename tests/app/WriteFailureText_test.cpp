#include "app/dialogs/WriteFailureText.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Errors.h"
#include "platform/door/HeldFolders.h"
#include "platform/refusals/FolderLossText.h"
#include "platform/refusals/UnreachableText.h"
#include "tests/support/LosableFolder.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

namespace {

using writeFailure::Road;

// A write that failed with a system error while the folder was being taken
// over (the failure seen before the loss): once the loss is found, the road
// tells the loss, never that the study is kept as it was in the folder.
TEST(WriteFailureText, AFailureOnceTheFolderIsLostIsToldAsTheLoss) {
    const TempFolder temp;
    LosableFolder held(temp / "database");
    const ESystemCallError failure("error writing file: " + (temp / "database" / "x").string(),
                                   "write", EIO, (temp / "database" / "x").string());
    const Road roads[] = {Road::NewStudy,  Road::Import,   Road::Opening, Road::Processing,
                          Road::StudyEdit, Road::Deletion, Road::Restore};
    std::vector<std::string> whileHeld;
    for (const Road road : roads) whileHeld.push_back(writeFailure::text(failure, road, {}));
    held.lose(platform::FolderLoss::TakenOver);
    const platform::EFolderNotHeld loss(temp / "database", platform::FolderLoss::TakenOver);
    for (std::size_t i = 0; i < std::size(roads); ++i) {
        SCOPED_TRACE(i);
        const std::string told = writeFailure::text(failure, roads[i], {});
        EXPECT_EQ(told, writeFailure::text(loss, roads[i], {}));
        EXPECT_NE(told, whileHeld[i]);
        EXPECT_EQ(told.find("error writing file"), std::string::npos);
    }
}

// A write that failed because its folder went (a drive pulled out) before
// the hold's looks found it: a look now finds the loss, and the failure is
// told as the loss, in the user's words, never as the raw write error.
TEST(WriteFailureText, AFailureWhoseFolderALookNowFindsLostIsToldAsTheLoss) {
    const TempFolder temp;
    const ScopedEnv data("RERIDAVO_DATA_DIR", (temp / "database").string());
    LosableFolder held(temp / "database");
    const EHolterError failure("error writing file " +
                               (temp / "database" / "SENTENCES.ES").string());
    EXPECT_EQ(writeFailure::text(failure, Road::Processing, {"Error: ", {}}),
              "Error: " + std::string(failure.what()));
    held.loseAfter(0);
    ASSERT_TRUE(platform::heldFolders::allHeld()) << "not yet seen by the hold";
    const platform::EFolderNotHeld loss(temp / "database", platform::FolderLoss::TakenOver);
    EXPECT_EQ(writeFailure::text(failure, Road::Processing, {"Error: ", {}}),
              writeFailure::text(loss, Road::Processing, {"Error: ", {}}));
    EXPECT_THROW(writeFailure::checkHeldNow(), platform::EFolderNotHeld);
}

// A folder that does not answer, or whose wait the user gave up at
// Cancelar: a study edit is told in the refusal's own words alone (nothing
// written there; after Cancelar, the changes still in the windows,
// unsaved), never that the study is kept as last saved; the results update
// (F5), which saves nothing the user made, says that the results were not
// updated and nothing of changes.
TEST(WriteFailureText, ARefusalIsToldWithWhatIsSoOfTheRoad) {
    const std::filesystem::path folder = "/db";
    const std::string notUpdated =
        "Los resultados no se actualizaron. Vuelva a intentarlo en un momento.";
    for (const bool cancelled : {false, true}) {
        SCOPED_TRACE(cancelled ? "Cancelar" : "not answering");
        const platform::EFolderUnreachable refused(folder, {}, cancelled);
        EXPECT_EQ(writeFailure::text(refused, Road::StudyEdit, {}),
                  cancelled ? platform::folderLossText::cancelled(folder)
                            : platform::folderLossText::unreachable(folder));
        const std::string update = writeFailure::text(refused, Road::ResultsUpdate, {});
        EXPECT_EQ(update, platform::folderLossText::notAnsweringNow(refused) + "\n\n" + notUpdated);
        EXPECT_EQ(update.find("cambios"), std::string::npos) << update;
    }
}

// What a road that made a study left there is told to go when it truly
// goes: after the user's Cancelar while the folder answers (an import over
// a share that answers slowly: told so as the wait was given up, or its
// hold confirmed as the box comes), in a moment; once the folder answers
// again where it does not, after Cancelar or refused as not answering.
TEST(WriteFailureText, WhatARoadLeftIsToldToGoWhenItTrulyGoes) {
    const TempFolder temp;
    const std::filesystem::path folder = temp / "database";
    LosableFolder held(folder);
    const std::string inAMoment =
        "El estudio 3 quedó a medias en la base de estudios: se quitará en un momento, o si no "
        "la próxima vez que se inicie el programa.";
    const std::string onceAnsweringAgain =
        "Los estudios 3, 4 quedaron a medias en la base de estudios: se quitarán en cuanto la "
        "carpeta vuelva a responder, o si no la próxima vez que se inicie el programa.";
    struct Case {
        const char* name;
        bool cancelled;
        bool answering;
        std::vector<int> left;
        std::string told;
    };
    const std::vector<Case> answering = {
        {"Cancelar while the folder answers", true, false, {3}, inAMoment}};
    const std::vector<Case> silent = {
        {"Cancelar while the folder was told answering, its hold's look not back yet",
         true,
         true,
         {3},
         inAMoment},
        {"Cancelar while the folder does not answer", true, false, {3, 4}, onceAnsweringAgain},
        {"refused as not answering", false, false, {3, 4}, onceAnsweringAgain}};
    for (const std::vector<Case>* cases : {&answering, &silent}) {
        if (cases == &silent) held.fallSilentAfter(0);
        for (const Case& c : *cases) {
            SCOPED_TRACE(c.name);
            const std::string told = writeFailure::text(
                platform::EFolderUnreachable(folder, {}, c.cancelled, c.answering), Road::Import,
                {}, c.left);
            EXPECT_TRUE(told.ends_with("\n\n" + c.told)) << told;
        }
    }
}

}  // namespace
