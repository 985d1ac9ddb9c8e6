#include "app/dialogs/WriteFailureText.h"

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

}  // namespace

std::string text(const std::exception& error, Road road, const platform::ErrorTexts& texts) {
    return platform::errorText(error, {texts.prefix, texts.unknown, keptText(road)});
}

bool guard(const std::function<void()>& body, Road road, const platform::ErrorTexts& texts) {
    return platform::guardSlot(body, {texts.prefix, texts.unknown, keptText(road)});
}

}  // namespace writeFailure
