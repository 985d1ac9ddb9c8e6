#include "platform/qt/SlotGuard.h"

#include <exception>

#include "platform/DriveFull.h"
#include "platform/HeldFolders.h"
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
    if (dynamic_cast<const EFolderNotHeld*>(&error) == nullptr) return texts.prefix + error.what();
    return texts.kept.empty() ? std::string(error.what())
                              : error.what() + std::string("\n\n") + texts.kept;
}

void showCaughtError(const ErrorTexts& texts) {
    try {
        throw;
    } catch (const std::exception& error) {
        userPrompt().error(errorText(error, texts));
    } catch (...) {
        userPrompt().error(texts.unknown.empty() ? texts.prefix : texts.unknown);
    }
}

}  // namespace platform
