#include "platform/qt/SlotGuard.h"

#include <exception>

#include "platform/qt/IUserPrompt.h"

namespace platform {

bool guardSlot(const std::function<void()>& body, const ErrorTexts& texts) {
    try {
        body();
        return true;
    } catch (const std::exception& error) {
        userPrompt().error(texts.prefix + error.what());
    } catch (...) {
        userPrompt().error(texts.unknown.empty() ? texts.prefix : texts.unknown);
    }
    return false;
}

}  // namespace platform
