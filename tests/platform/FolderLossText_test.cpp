#include "platform/FolderLossText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::FolderLoss;
namespace text = platform::folderLossText;

const std::string kFolder = "Este programa ya no tiene la base de estudios de la carpeta\n/db\n";
const std::string kUnsaved =
    "Los cambios de los estudios abiertos que no se guardaron no pueden guardarse allí. ";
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
    {FolderLoss::Replaced, "La carpeta, o su archivo de reserva, se reemplazó."},
    {FolderLoss::TakenOver, "Otro programa tomó la carpeta."},
    {FolderLoss::LetGo, "Este programa la dejó porque se está cerrando."},
};

TEST(FolderLossText, ARefusedWriteSaysWhyAndThatWhatWasSavedMayBeUnfinished) {
    for (const auto& l : kLosses)
        EXPECT_EQ(text::whileWriting("/db", l.loss), kFolder + l.why + kUnfinished);
}

// Idle, nothing was being saved: the text tells the folder and why unless a
// road told them already, the open studies' loss only when studies are open,
// and always that the program ends.
TEST(FolderLossText, IdleSaysOnlyWhatFitsTheCase) {
    const struct {
        const char* name;
        text::IdleFinding finding;
        bool toldHere;
        std::string after;
    } cases[] = {
        {"no study open", {false, false}, true, kEnd},
        {"studies open", {true, false}, true, kUnsaved + kEnd},
        {"told by the road, no study open", {false, true}, false, kEnd},
        {"told by the road, studies open", {true, true}, false, kUnsaved + kEnd},
    };
    for (const auto& c : cases) {
        for (const auto& l : kLosses) {
            SCOPED_TRACE(std::string(c.name) + ", " + l.why);
            const std::string told = text::whileIdle("/db", l.loss, c.finding);
            EXPECT_EQ(told, c.toldHere ? kFolder + l.why + "\n\n" + c.after : c.after);
            EXPECT_EQ(told.find("se estaba guardando"), std::string::npos);
        }
    }
}

}  // namespace
