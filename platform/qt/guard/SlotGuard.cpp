/*
 * Runs slot code behind a catch-all and turns what it throws into a message. errorText chooses the
 * words and showError the way they are told: a lost folder goes to its teller, an unreachable one
 * through tellRefusal, which also counts it, and the rest straight to the prompt.
 */
#include "platform/qt/guard/SlotGuard.h"

#include <exception>

#include "platform/door/HeldFolders.h"
#include "platform/failures/DriveFull.h"
#include "platform/qt/loss/FolderLossTeller.h"
#include "platform/qt/windows/EFolderLostWhileWaiting.h"
#include "platform/qt/windows/IUserPrompt.h"

namespace platform {

namespace {

ToldRefusals told;  // the window's thread only

}  // namespace

bool guardSlot(const std::function<void()>& body, const ErrorTexts& texts) {
    try {
        body();
        return true;
    } catch (...) {
        showCaughtError(texts);
    }
    return false;
}

std::string errorText(const std::exception& error, const ErrorTexts& texts) {
    // The full drive is tested first, so its wording wins over the checks below.
    if (isDriveFull(error)) return driveFullText(error, texts.kept);
    if (dynamic_cast<const EFolderRefused*>(&error) == nullptr) return texts.prefix + error.what();
    if (const auto* lost = dynamic_cast<const EFolderNotHeld*>(&error))
        return folderLossTeller::text(
            {lost->folder(), lost->loss()},
            dynamic_cast<const EFolderLostWhileWaiting*>(&error) == nullptr, texts.kept);
    // Reached by a refusal other than a lost hold: its own words, then the kept text after a blank
    // line when there is one.
    std::string text = error.what();
    if (!texts.kept.empty()) text += "\n\n" + texts.kept;
    return text;
}

void showError(const std::exception& error, const ErrorTexts& texts) {
    if (const auto* lost = dynamic_cast<const EFolderNotHeld*>(&error))
        folderLossTeller::tell({lost->folder(), lost->loss()}, errorText(error, texts));
    else if (const auto* refused = dynamic_cast<const EFolderUnreachable*>(&error))
        tellRefusal(*refused, errorText(error, texts));
    else
        userPrompt().error(errorText(error, texts));
}

// Counted before its box: the box's own event loop may run work that would
// be refused again.
void tellRefusal(const EFolderUnreachable& refused, const std::string& text) {
    // A caller can compare counts around its own work: 3 before and 4 after means one refusal was
    // told meanwhile.
    told = {told.count + 1, refused.folder()};
    userPrompt().error(text);
}

ToldRefusals toldRefusals() { return told; }

void showCaughtError(const ErrorTexts& texts) {
    try {
        throw;
    } catch (const std::exception& error) {
        showError(error, texts);
    } catch (...) {
        userPrompt().error(texts.unknown.empty() ? texts.prefix : texts.unknown);
    }
}

}  // namespace platform
