/*
 * Turns an exception that leaves a slot's body into an error box. The catch block hands over to
 * showCaughtError, which rethrows to learn the type; showError then chooses between the teller of
 * folder losses and a plain prompt, and errorText words the message for both.
 */
#include "platform/qt/SlotGuard.h"

#include <exception>

#include "platform/door/HeldFolders.h"
#include "platform/files/DriveFull.h"
#include "platform/qt/EFolderLostWhileWaiting.h"
#include "platform/qt/FolderLossTeller.h"
#include "platform/qt/IUserPrompt.h"

namespace platform {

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
    if (isDriveFull(error)) return driveFullText(error, texts.kept);
    if (dynamic_cast<const EFolderRefused*>(&error) == nullptr) return texts.prefix + error.what();
    // From here on the error is a refused folder, whose own words stand without the prefix.
    if (const auto* lost = dynamic_cast<const EFolderNotHeld*>(&error))
        return folderLossTeller::text(
            {lost->folder(), lost->loss()},
            dynamic_cast<const EFolderLostWhileWaiting*>(&error) == nullptr, texts.kept);
    std::string text = error.what();
    if (!texts.kept.empty()) text += "\n\n" + texts.kept;
    return text;
}

void showError(const std::exception& error, const ErrorTexts& texts) {
    if (const auto* lost = dynamic_cast<const EFolderNotHeld*>(&error))
        folderLossTeller::tell({lost->folder(), lost->loss()}, errorText(error, texts));
    else
        userPrompt().error(errorText(error, texts));
}

void showCaughtError(const ErrorTexts& texts) {
    try {
        // Rethrows the exception in flight to recover its type; with none being handled, this
        // would call std::terminate.
        throw;
    } catch (const std::exception& error) {
        showError(error, texts);
    } catch (...) {
        userPrompt().error(texts.unknown.empty() ? texts.prefix : texts.unknown);
    }
}

}  // namespace platform
