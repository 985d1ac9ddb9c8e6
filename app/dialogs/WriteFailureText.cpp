#include "app/dialogs/WriteFailureText.h"

#include <optional>

#include "model/THolterDatabase.h"
#include "platform/door/HeldFolders.h"
#include "platform/door/WriteChecks.h"
#include "platform/failures/DriveFull.h"
#include "platform/files/Folders.h"
#include "platform/numbers/NumberText.h"
#include "platform/refusals/UnreachableText.h"
#include "platform/text/PrintfTemplate.h"
#include "platform/text/Translation.h"

namespace writeFailure {
namespace {

std::string keptText(Road road) {
    switch (road) {
        case Road::NewStudy:
            return platform::translate(
                "No se guardó nada de este estudio: la grabación sigue en el grabador o en la "
                "tarjeta de memoria.");
        case Road::Import:
            return platform::translate(
                "No se guardó nada de esta importación: la grabación sigue en su archivo.");
        case Road::Opening:
            return platform::translate(
                "El estudio no se abrió: se conserva como se guardó la última vez.");
        case Road::Processing:
            return platform::translate(
                "El estudio se conserva como estaba antes de procesarlo; podrá procesarlo de "
                "nuevo.");
        case Road::StudyEdit:
            return platform::translate(
                "Los cambios no se guardaron: el estudio se conserva como se guardó la última "
                "vez.");
        case Road::ResultsUpdate:
            return platform::translate(
                "Los resultados no se actualizaron. Vuelva a intentarlo en un momento.");
        case Road::Deletion:
            return platform::translate(
                "El estudio no se terminó de borrar: si sigue en la lista, bórrelo de nuevo.");
        case Road::UntouchedDeletion:
            return platform::translate("No se borró nada: todo sigue como estaba.");
        case Road::Restore:
            return platform::translate(
                "No se recuperó ningún estudio: los archivos de origen no se modificaron.");
    }
    return {};
}

// With the database folder gone, only what lies outside it is surely kept.
std::string keptOutside(Road road) {
    switch (road) {
        case Road::NewStudy:
            return platform::translate(
                "La grabación sigue en el grabador o en la tarjeta de memoria.");
        case Road::Import:
            return platform::translate("La grabación sigue en su archivo.");
        default:
            return {};
    }
}

// Whether `error` is the user's Cancelar of a wait for a folder that
// answers (slowly): told so as it was given up, or confirmed now. What the
// road left there is taken out at the next look (TLeftStudySweep), not once
// the folder answers again. A wait on a slow share is most often one for
// the hold's look, whose confirmation has lapsed as the box comes.
bool cancelledWhileAnswering(const std::exception& error) {
    const auto* refused = dynamic_cast<const platform::EFolderUnreachable*>(&error);
    return refused != nullptr && refused->cancelled() &&
           (refused->cancelledWhileAnswering() ||
            platform::heldFolders::answersNow(refused->folder()));
}

// The studies a road left under their marks after `error`, taken out once
// the folder answers again, in a moment where it answers now, or by the
// next start; empty when none.
std::string leftText(const std::exception& error, const std::vector<int>& left) {
    if (left.empty()) return {};
    std::string numbers;
    for (const int number : left)
        numbers += (numbers.empty() ? "" : ", ") + platform::formatInt(number);
    const bool one = left.size() == 1;
    if (cancelledWhileAnswering(error))
        return fillPrintfTemplate(
            platform::translate(one ? "El estudio %s quedó a medias en la base de estudios: se "
                                      "quitará en un momento, o si no la próxima vez que se "
                                      "inicie el programa."
                                    : "Los estudios %s quedaron a medias en la base de "
                                      "estudios: se quitarán en un momento, o si no la próxima "
                                      "vez que se inicie el programa."),
            {numbers});
    return fillPrintfTemplate(
        platform::translate(one ? "El estudio %s quedó a medias en la base de estudios: se "
                                  "quitará en cuanto la carpeta vuelva a responder, o si no la "
                                  "próxima vez que se inicie el programa."
                                : "Los estudios %s quedaron a medias en la base de estudios: se "
                                  "quitarán en cuanto la carpeta vuelva a responder, o si no la "
                                  "próxima vez que se inicie el programa."),
        {numbers});
}

// The road's texts with what it keeps after `error`, and what it `left`. A
// study edit that the folder refused as out of reach keeps its changes in
// the windows, as the refusal's own words say: that it kept the study as
// last saved would read as the changes given up.
platform::ErrorTexts roadTexts(const std::exception& error, Road road,
                               const platform::ErrorTexts& texts, const std::string& left) {
    const bool lost = dynamic_cast<const platform::EFolderNotHeld*>(&error) != nullptr;
    const bool unreachable = dynamic_cast<const platform::EFolderUnreachable*>(&error) != nullptr;
    std::string kept = lost                                     ? keptOutside(road)
                       : unreachable && road == Road::StudyEdit ? std::string()
                                                                : keptText(road);
    if (!lost && !left.empty()) kept += (kept.empty() ? "" : "\n\n") + left;
    return {texts.prefix, texts.unknown, kept};
}

// A folder that does not answer, met by a road that makes a study or
// updates the results: the refusal's own text says that nothing was written
// there, which is not so once the road began its study, and that the
// changes are still in the windows, unsaved, which is no matter of an
// update that saves nothing the user made; the folder, that it does not
// answer, and what the road kept are said instead.
std::optional<std::string> refusedInRoadsWords(const std::exception& error, Road road,
                                               const std::string& kept) {
    const auto* refused = dynamic_cast<const platform::EFolderUnreachable*>(&error);
    if (refused == nullptr || (road != Road::NewStudy && road != Road::Import &&
                               road != Road::Restore && road != Road::ResultsUpdate))
        return std::nullopt;
    return platform::folderLossText::notAnsweringNow(*refused) + "\n\n" + kept;
}

// A write that failed as its folder was lost (a drive pulled out, another
// program took the folder over) is told as the loss: what the road kept in
// the folder is no longer this program's to promise. A look at the database
// folder now tells; a folder out of reach right now leaves the failure as it
// is: it may have another cause.
template <class Tell>
auto asTheLoss(const std::exception& error, Tell tell) {
    if (dynamic_cast<const platform::EFolderRefused*>(&error) == nullptr &&
        !platform::isDriveFull(error)) {
        try {
            checkHeldNow();
        } catch (const platform::EFolderNotHeld& loss) {
            return tell(loss);
        } catch (const platform::EFolderUnreachable&) {
        }
    }
    return tell(error);
}

}  // namespace

void checkHeldNow() {
    platform::heldFolders::checkAllHeld();
    platform::heldFolders::checkBeforeCreating(platform::databaseFolder());
}

std::string text(const std::exception& error, Road road, const platform::ErrorTexts& texts,
                 const std::vector<int>& left) {
    return asTheLoss(error, [&](const std::exception& told) {
        const platform::ErrorTexts shown = roadTexts(told, road, texts, leftText(told, left));
        return refusedInRoadsWords(told, road, shown.kept)
            .value_or(platform::errorText(told, shown));
    });
}

void show(const std::exception& error, Road road, const platform::ErrorTexts& texts,
          const std::vector<int>& left) {
    asTheLoss(error, [&](const std::exception& told) {
        const platform::ErrorTexts shown = roadTexts(told, road, texts, leftText(told, left));
        if (const std::optional<std::string> refused = refusedInRoadsWords(told, road, shown.kept))
            platform::tellRefusal(dynamic_cast<const platform::EFolderUnreachable&>(told),
                                  *refused);
        else
            platform::showError(told, shown);
    });
}

bool guard(const std::function<void()>& body, Road road, const platform::ErrorTexts& texts) {
    return guard(
        body, [road] { return road; }, texts);
}

bool guard(const std::function<void()>& body, const std::function<Road()>& road,
           const platform::ErrorTexts& texts) {
    try {
        body();
        return true;
    } catch (const std::exception& error) {
        show(error, road(), texts);
    } catch (...) {
        platform::showCaughtError(texts);
    }
    return false;
}

bool guardMaking(THolterDatabase& database, const std::function<void()>& body, Road road,
                 const platform::ErrorTexts& texts) {
    try {
        body();
        return true;
    } catch (const std::exception& error) {
        show(error, road, texts, database.takeStudiesLeftForNextStart());
    } catch (...) {
        platform::showCaughtError(texts);
    }
    return false;
}

}  // namespace writeFailure
