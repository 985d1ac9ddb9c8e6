/*
 * Composes the user's messages about a lost, busy or unresponsive study folder from translated
 * sentences. whileWaiting supplies the opening that whileWriting, beforeWriting and whileIdle
 * extend, and whileIdle closes with ending. cancelled and unreachable both go through
 * withWhatWasWritten, which picks the wording by whether a change is still pending. Nothing is
 * kept between calls: each text depends on its arguments and the language in force.
 */
#include "platform/refusals/FolderLossText.h"

#include "platform/text/PrintfTemplate.h"
#include "platform/text/Translation.h"

namespace platform::folderLossText {
namespace {

std::string why(FolderLoss loss) {
    switch (loss) {
        case FolderLoss::Gone:
            return translate("La unidad que la contiene ya no está, o la carpeta se quitó.");
        case FolderLoss::Replaced:
            return translate("La carpeta, o lo que contiene, se reemplazó.");
        case FolderLoss::TakenOver:
            return translate("Otro programa tomó la carpeta.");
        case FolderLoss::LetGo:
            return translate("Este programa la dejó porque se está cerrando.");
    }
    // Reached only by a value outside the enumeration, since each enumerator returns above;
    // whileWaiting's text would then end at its line break.
    return {};
}

}  // namespace

// The folder and why, the paragraph every text about the loss opens with.
std::string whileWaiting(const std::filesystem::path& folder, FolderLoss loss) {
    // The path goes in after translation, so the text looked up stays the same whatever the folder
    // is called.
    return fillPrintfTemplate(
               translate("Este programa ya no tiene la base de estudios de la carpeta\n%s"),
               {folder.string()}) +
           "\n" + why(loss);
}

std::string whileWriting(const std::filesystem::path& folder, FolderLoss loss) {
    // One blank suffices as joint, because whileWaiting ends with the full sentence that gives the
    // reason.
    return whileWaiting(folder, loss) + " " +
           translate(
               "Desde entonces no se escribió nada más allí: lo que se estaba guardando "
               "puede haber quedado allí sin terminar.");
}

std::string beforeWriting(const std::filesystem::path& folder, FolderLoss loss) {
    return whileWaiting(folder, loss) + " " +
           translate("Lo que se iba a guardar no se escribió allí.");
}

std::string ending(FolderLoss loss, const std::vector<std::string>& unsaved) {
    std::string text;
    // With an empty list the heading goes too, and the text starts at the closing sentence.
    if (!unsaved.empty()) {
        text = translate("Estos cambios no se guardaron y ya no pueden guardarse allí:");
        // The break comes before each change, so the heading needs none of its own: two changes
        // give the heading, two dashed lines, a blank line and then the closing sentence.
        for (const std::string& change : unsaved) text += "\n- " + change;
        text += "\n\n";
    }
    text += translate("El programa se cerrará.");
    // Only Gone can mean an unplugged drive; for a replaced folder, another program's hold or this
    // program's own exit, reconnecting would be pointless advice.
    if (loss == FolderLoss::Gone)
        text += "\n\n" + translate(
                             "Si la unidad se desconectó, vuelva a conectarla e inicie el "
                             "programa de nuevo.");
    return text;
}

std::string notAnsweringNow(const std::filesystem::path& folder) {
    // The path stands on a line of its own inside one sentence, so a translation has to keep the
    // %s and both line breaks.
    return fillPrintfTemplate(
        translate("La carpeta de la base de estudios\n%s\nno responde en este momento."),
        {folder.string()});
}

std::string cancelledNow(const std::filesystem::path& folder) {
    return fillPrintfTemplate(
        translate("Ha cancelado la operación mientras se esperaba a la carpeta de la base de "
                  "estudios\n%s"),
        {folder.string()});
}

namespace {

// `opening`, then, after `between`, that `nothing` was written there or,
// with a change given up on its way, that change and that `nothingElse`
// was.
std::string withWhatWasWritten(const std::string& opening, const char* between,
                               const std::filesystem::path& inFlight, const std::string& nothing,
                               const std::string& nothingElse) {
    // `between` counts only in this case; the other one sets its three parts apart with blank
    // lines.
    if (inFlight.empty()) return opening + between + nothing;
    // The pending change may still reach the folder, so a flat "nothing was written" could turn
    // out untrue; the change is named first and `nothingElse` speaks of the rest.
    return opening + "\n\n" + stillInFlight(inFlight) + "\n\n" + nothingElse;
}

}  // namespace

std::string cancelled(const std::filesystem::path& folder, const std::filesystem::path& inFlight) {
    // An empty `inFlight` gives two paragraphs, a path gives three with the pending change in the
    // middle.
    return withWhatWasWritten(
        cancelledNow(folder), "\n\n", inFlight,
        translate("No se escribió nada allí: los cambios siguen en las ventanas, sin guardar."),
        translate("Fuera de eso no se escribió nada allí: los cambios siguen en las ventanas, "
                  "sin guardar."));
}

std::string stillInFlight(const std::filesystem::path& inFlight) {
    return fillPrintfTemplate(
        translate("Un cambio que quedó en curso puede hacerse todavía allí cuando la carpeta "
                  "responda:\n%s"),
        {inFlight.string()});
}

std::string unreachable(const std::filesystem::path& folder,
                        const std::filesystem::path& inFlight) {
    // The single blank keeps both sentences in one paragraph when nothing is pending, where
    // cancelled starts a new one.
    return withWhatWasWritten(
        notAnsweringNow(folder), " ", inFlight,
        translate("No se escribió nada allí y no se perdió nada. Vuelva a intentarlo en un "
                  "momento."),
        translate("Fuera de eso no se escribió nada allí y no se perdió nada. Vuelva a "
                  "intentarlo en un momento."));
}

std::string notAnswering(const std::filesystem::path& folder) {
    return fillPrintfTemplate(
        translate("La carpeta de la base de estudios\n%s\nno responde: se espera su respuesta "
                  "unos segundos."),
        {folder.string()});
}

std::string waitedFor(const std::filesystem::path& folder) {
    // Gives no length for the wait, unlike notAnswering and inUse, which speak of a few seconds.
    return fillPrintfTemplate(
        translate("La carpeta de la base de estudios\n%s\ntarda en responder: esperando a la "
                  "carpeta…"),
        {folder.string()});
}

std::string answeringSlowly(const std::filesystem::path& folder) {
    return fillPrintfTemplate(
        translate("La carpeta de la base de estudios\n%s\nresponde con lentitud: el trabajo "
                  "sigue, más despacio de lo habitual."),
        {folder.string()});
}

std::string inUse(const std::filesystem::path& folder) {
    return fillPrintfTemplate(
        translate("La carpeta de la base de estudios\n%s\nestá en uso por otro programa: se "
                  "espera unos segundos a que termine."),
        {folder.string()});
}

std::string inputNotTaken() {
    return translate("Lo que se escriba o se pulse mientras tanto no se tendrá en cuenta.");
}

std::string onlyCancelTaken() {
    return translate(
        "Mientras tanto solo se atiende a Cancelar: lo que se escriba o se pulse en otro sitio "
        "se descarta.");
}

std::string whileIdle(const std::filesystem::path& folder, FolderLoss loss,
                      const std::vector<std::string>& unsaved) {
    // The loss goes to both halves: for Gone the first says that the drive or folder is missing,
    // and the second adds how to start again.
    return whileWaiting(folder, loss) + "\n\n" + ending(loss, unsaved);
}

}  // namespace platform::folderLossText
