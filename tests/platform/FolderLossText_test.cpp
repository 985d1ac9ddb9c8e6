#include "platform/refusals/FolderLossText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/refusals/UnreachableText.h"
#include "platform/text/Translation.h"

namespace {

using platform::FolderLoss;
namespace text = platform::folderLossText;

const std::string kFolder = "Este programa ya no tiene la base de estudios de la carpeta\n/db\n";
const std::string kUnsaved =
    "Estos cambios no se guardaron y ya no pueden guardarse allí:\n- las clases de latidos "
    "(00000001.class)\n- los eventos (00000001.events)\n\n";
const std::string kEnd = "El programa se cerrará.";
const std::string kUnfinished =
    " Desde entonces no se escribió nada más allí: lo que se estaba guardando puede haber "
    "quedado allí sin terminar.";

// Why the folder is lost, as the hold found it: the drive is said to be
// gone only where it is so.
const struct {
    FolderLoss loss;
    const char* why;
} kLosses[] = {
    {FolderLoss::Gone, "La unidad que la contiene ya no está, o la carpeta se quitó."},
    {FolderLoss::Replaced, "La carpeta, o lo que contiene, se reemplazó."},
    {FolderLoss::TakenOver, "Otro programa tomó la carpeta."},
    {FolderLoss::LetGo, "Este programa la dejó porque se está cerrando."},
};

// Only a refused write says that what was being saved may be unfinished.
TEST(FolderLossText, ARefusedWriteSaysWhyAndThatWhatWasSavedMayBeUnfinished) {
    for (const auto& l : kLosses) {
        EXPECT_EQ(text::whileWriting("/db", l.loss), kFolder + l.why + kUnfinished);
        EXPECT_EQ(text::whileWaiting("/db", l.loss), kFolder + l.why);
    }
}

// The end of every text about the loss: the changes left unsaved, named,
// only when there are some, that the program ends, and to connect the drive
// and start again only where the drive may be gone.
TEST(FolderLossText, TheEndingSaysOnlyWhatFitsTheCase) {
    const std::string kReconnect =
        "\n\nSi la unidad se desconectó, vuelva a conectarla e inicie el programa de nuevo.";
    const std::vector<std::string> kChanges{"las clases de latidos (00000001.class)",
                                            "los eventos (00000001.events)"};
    for (const bool unsaved : {false, true}) {
        for (const auto& l : kLosses) {
            SCOPED_TRACE(std::string(unsaved ? "changes unsaved, " : "nothing unsaved, ") + l.why);
            const std::string end =
                (unsaved ? kUnsaved : "") + kEnd + (l.loss == FolderLoss::Gone ? kReconnect : "");
            const std::vector<std::string> changes =
                unsaved ? kChanges : std::vector<std::string>{};
            EXPECT_EQ(text::ending(l.loss, changes), end);
            // Idle, nothing was being saved: the folder, why, and the end.
            const std::string idle = text::whileIdle("/db", l.loss, changes);
            EXPECT_EQ(idle, kFolder + l.why + "\n\n" + end);
            EXPECT_EQ(idle.find("se estaba guardando"), std::string::npos);
        }
    }
}

// A folder that does not answer is told as that, in words a technician
// knows, in the user's language: never through the file the program holds
// it by.
TEST(FolderLossText, AFolderThatDoesNotAnswerIsToldSoInTheUsersLanguage) {
    const struct {
        const char* language;
        std::string unreachable;
        std::string replaced;
        const char* hold;  // what a hold's file is called there
    } cases[] = {
        {"es",
         "La carpeta de la base de estudios\n/db\nno responde en este momento. No se escribió "
         "nada allí y no se perdió nada. Vuelva a intentarlo en un momento.",
         "La carpeta, o lo que contiene, se reemplazó.", "reserva"},
        {"en",
         "The study database folder\n/db\ndoes not answer right now. Nothing was written there "
         "and nothing is lost. Try again in a moment.",
         "The folder, or what it holds, was replaced.", "hold file"},
        {"it", "", "", "riserva"},
        {"pt", "", "", "reserva"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        platform::setLanguage(c.language);
        const std::string unreachable = text::unreachable("/db");
        const std::string replaced = text::whileWaiting("/db", FolderLoss::Replaced);
        if (!c.unreachable.empty()) {
            EXPECT_EQ(unreachable, c.unreachable);
            EXPECT_EQ(replaced.substr(replaced.rfind('\n') + 1), c.replaced);
        }
        EXPECT_EQ(unreachable.find(c.hold), std::string::npos) << unreachable;
        EXPECT_EQ(replaced.find(c.hold), std::string::npos) << replaced;
        EXPECT_EQ(unreachable.rfind(text::notAnsweringNow("/db"), 0), 0u) << unreachable;
    }
    platform::setLanguage("");
}

// A wait the user cancelled (the notice's Cancelar) is told as theirs, in
// their language: nothing written there, the changes still in the windows,
// a change given up on its way named; never that the folder does not
// answer.
TEST(FolderLossText, AWaitTheUserCancelledIsToldAsTheirs) {
    const struct {
        const char* language;
        std::string cancelled;
        const char* notAnswering;
    } cases[] = {
        {"es",
         "Ha cancelado la operación mientras se esperaba a la carpeta de la base de estudios\n/db"
         "\n\nNo se escribió nada allí: los cambios siguen en las ventanas, sin guardar.",
         "no respond"},
        {"en",
         "You cancelled the operation while it waited for the study database folder\n/db\n\n"
         "Nothing was written there: the changes are still in the windows, unsaved.",
         "not answer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        platform::setLanguage(c.language);
        EXPECT_EQ(text::cancelled("/db"), c.cancelled);
        const std::string opening = c.cancelled.substr(0, c.cancelled.find("\n\n"));
        const platform::EFolderUnreachable told("/db", "/db/STUDIES", true);
        for (const std::string& said : {std::string(told.what()), text::notAnsweringNow(told),
                                        text::unansweredOnTheWayOut(told)}) {
            EXPECT_EQ(said.rfind(opening, 0), 0u) << said;
            EXPECT_NE(said.find(text::stillInFlight("/db/STUDIES")), std::string::npos) << said;
            EXPECT_EQ(said.find(c.notAnswering), std::string::npos) << said;
        }
    }
    platform::setLanguage("");
}

}  // namespace
