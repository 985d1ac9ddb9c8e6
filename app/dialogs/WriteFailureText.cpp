#include "app/dialogs/WriteFailureText.h"

#include "platform/DriveFull.h"
#include "platform/Folders.h"
#include "platform/HeldFolders.h"
#include "platform/Translation.h"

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
        case Road::Processing:
            return platform::translate(
                "El estudio se conserva como estaba antes de procesarlo; podrá procesarlo de "
                "nuevo.");
        case Road::StudyEdit:
            return platform::translate(
                "Los cambios no se guardaron: el estudio se conserva como se guardó la última "
                "vez.");
        case Road::Deletion:
            return platform::translate(
                "El estudio no se terminó de borrar: si sigue en la lista, bórrelo de nuevo.");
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

// The road's texts with what it keeps after `error`.
platform::ErrorTexts roadTexts(const std::exception& error, Road road,
                               const platform::ErrorTexts& texts) {
    const bool lost = dynamic_cast<const platform::EFolderNotHeld*>(&error) != nullptr;
    return {texts.prefix, texts.unknown, lost ? keptOutside(road) : keptText(road)};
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

std::string text(const std::exception& error, Road road, const platform::ErrorTexts& texts) {
    return asTheLoss(error, [&](const std::exception& told) {
        return platform::errorText(told, roadTexts(told, road, texts));
    });
}

void show(const std::exception& error, Road road, const platform::ErrorTexts& texts) {
    asTheLoss(error, [&](const std::exception& told) {
        platform::showError(told, roadTexts(told, road, texts));
    });
}

bool guard(const std::function<void()>& body, Road road, const platform::ErrorTexts& texts) {
    try {
        body();
        return true;
    } catch (const std::exception& error) {
        show(error, road, texts);
    } catch (...) {
        platform::showCaughtError(texts);
    }
    return false;
}

}  // namespace writeFailure
