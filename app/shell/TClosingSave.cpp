/*
 * Saves the changes of closing studies and settles what becomes of those that could not be saved.
 * Both entry points add the database's own entry if the program closes, then run trySaving, which
 * collects failures instead of stopping at the first. save turns the failures into a question and
 * repeats until nothing fails, the user decides or the folder is lost; saveUnasked logs them.
 * Changes are dropped only after that, so a cancel leaves them in place.
 */
#include "app/shell/TClosingSave.h"

#include <algorithm>
#include <exception>

#include "model/THolterDatabase.h"
#include "platform/door/HeldFolders.h"
#include "platform/door/WriteOperation.h"
#include "platform/end/UnsavedWork.h"
#include "platform/qt/guard/SlotGuard.h"
#include "platform/qt/loss/FolderLossTeller.h"
#include "platform/qt/windows/IUserPrompt.h"
#include "platform/refusals/UnreachableText.h"
#include "platform/text/Translation.h"

namespace {

// Why `failure` left changes unsaved, as the user is told; empty for the
// loss of the folder, which its teller tells.
std::string whyLeftUnsaved(const std::exception_ptr& failure) {
    // Checked before the exception itself: once a held folder is lost, whatever error this save
    // met counts as that loss. The empty result is the signal that trySaving turns into its lost
    // flag.
    if (platform::heldFolders::firstLost()) return {};
    try {
        std::rethrow_exception(failure);
    } catch (const platform::EFolderNotHeld&) {
        return {};
    } catch (const platform::EFolderUnreachable& unreachable) {
        // The box itself says that the changes are kept and may be saved again.
        return platform::folderLossText::notAnsweringNow(unreachable);
    } catch (const std::exception& error) {
        return platform::errorText(error, {});
    } catch (...) {
        return platform::translate("error no especificado");
    }
}

void tellTheLossAtClosing() {
    const auto lost = platform::heldFolders::firstLost();
    if (lost)
        platform::folderLossTeller::tell(*lost, platform::folderLossTeller::text(*lost, true));
}

}  // namespace

TClosingSave::TClosingSave(THolterDatabase& database, Closing closing)
    : database(database), closing(closing) {}

bool TClosingSave::save(const std::vector<OpenStudy>& studies) {
    const std::vector<OpenStudy> all = withOwnChanges(studies);
    for (;;) {
        bool lost = false;
        const std::vector<Failure> failures = trySaving(all, lost);
        // Must come before the test for failures: a loss leaves a failure too, with an empty
        // reason, and the box would then ask about a folder that its teller reports.
        if (lost) {
            tellTheLossAtClosing();
            dropAll(all);
            return true;
        }
        if (failures.empty()) return true;
        const std::string discard = closing == Closing::Program
                                        ? platform::translate("Salir sin guardar")
                                        : platform::translate("Cerrar sin guardar");
        switch (platform::userPrompt().askRetryOrDiscard(refusalText(failures), discard)) {
            case platform::PromptAnswer::Yes:
                // Goes round the for loop, not the switch: every study is tried again, in a new
                // write operation.
                continue;
            case platform::PromptAnswer::No:
                dropAll(all);
                return true;
            case platform::PromptAnswer::Cancel:
                return false;
        }
    }
}

void TClosingSave::saveUnasked(const std::vector<OpenStudy>& studies) {
    const std::vector<OpenStudy> all = withOwnChanges(studies);
    // The list is taken before anything is saved, and the object lives to the end of the function,
    // so it covers the saves, the logging and the dropping.
    const platform::unsavedWork::SavingAtTheEnd saving(unsavedIn(all));
    bool lost = false;
    for (const Failure& failure : trySaving(all, lost))
        for (const std::string& change : failure.unsaved)
            platform::unsavedWork::log("app", change, failure.error);
    // Logged once, with the reason it was not saved: the files' own saves
    // on the way out would find the folder let go and log it again as a
    // save that may have been left unfinished, though nothing was written.
    dropAll(all);
}

std::vector<TClosingSave::OpenStudy> TClosingSave::withOwnChanges(
    std::vector<OpenStudy> studies) const {
    // The null study stands for the database's own changes. Its typed list is empty, so trySaving
    // skips saveStudy for it, and its empty caption gives no heading in the box.
    if (closing == Closing::Program) studies.push_back({nullptr, {}, {}});
    return studies;
}

std::vector<std::string> TClosingSave::unsavedIn(const std::vector<OpenStudy>& studies) const {
    std::vector<std::string> unsaved;
    for (const OpenStudy& open : studies) {
        unsaved.insert(unsaved.end(), open.typed.begin(), open.typed.end());
        const std::vector<std::string> parts = database.unsavedChanges(open.study);
        unsaved.insert(unsaved.end(), parts.begin(), parts.end());
    }
    return unsaved;
}

std::vector<TClosingSave::Failure> TClosingSave::trySaving(const std::vector<OpenStudy>& studies,
                                                           bool& lost) {
    std::vector<Failure> failures;
    const platform::heldFolders::WriteOperation operation;
    // Parts that did not change write nothing and ask nothing of the folder;
    // what was typed is in the study's own document, saved as the page's
    // save saves it.
    for (const OpenStudy& open : studies) {
        // A copy that shrinks as the saves succeed. If saveStudy throws, what was typed is still
        // listed as unsaved; if it succeeds and saveChanges throws, only what the database reports
        // is listed. The caller's entry keeps its typed list, so a retry saves the study again.
        OpenStudy left = open;
        try {
            if (!open.typed.empty()) database.saveStudy(open.study);
            left.typed.clear();
            database.saveChanges(open.study);
        } catch (...) {
            const std::string why = whyLeftUnsaved(std::current_exception());
            lost = lost || why.empty();
            failures.push_back({open.caption, unsavedIn({left}), why, std::current_exception()});
        }
    }
    return failures;
}

std::string TClosingSave::refusalText(const std::vector<Failure>& failures) const {
    std::string text = platform::translate("No se pudieron guardar estos cambios:");
    // Two studies stopped by the same full drive are listed each with its own changes, but the
    // shared reason is given once, below them.
    std::vector<std::string> reasons;
    for (const Failure& failure : failures) {
        text += "\n";
        if (!failure.caption.empty()) text += "\n" + failure.caption;
        for (const std::string& change : failure.unsaved) text += "\n- " + change;
        if (std::find(reasons.begin(), reasons.end(), failure.why) == reasons.end())
            reasons.push_back(failure.why);
    }
    for (const std::string& why : reasons) text += "\n\n" + why;
    text += "\n\n";
    text += closing == Closing::Program
                ? platform::translate(
                      "Nada se cerró y los cambios siguen en este programa. Puede volver a "
                      "intentarlo, o salir sin guardar y perder esos cambios.")
                : platform::translate(
                      "El estudio sigue abierto con sus cambios. Puede volver a intentarlo, o "
                      "cerrarlo sin guardar y perder esos cambios.");
    return text;
}

void TClosingSave::dropAll(const std::vector<OpenStudy>& studies) {
    for (const OpenStudy& open : studies) database.dropChanges(open.study);
}
