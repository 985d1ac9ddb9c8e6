#include "platform/qt/SlotGuard.h"

#include <exception>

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

void showCaughtError(const ErrorTexts& texts) {
    try {
        throw;
    } catch (const EFolderNotHeld& error) {
        userPrompt().error(texts.kept.empty() ? std::string(error.what())
                                              : error.what() + std::string("\n\n") + texts.kept);
    } catch (const std::exception& error) {
        userPrompt().error(texts.prefix + error.what());
    } catch (...) {
        userPrompt().error(texts.unknown.empty() ? texts.prefix : texts.unknown);
    }
}

}  // namespace platform
