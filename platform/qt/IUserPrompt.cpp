#include "platform/qt/IUserPrompt.h"

#include "platform/qt/QtUserPrompt.h"

namespace platform {

namespace {

IUserPrompt* replacement = nullptr;

}  // namespace

IUserPrompt& userPrompt() {
    static QtUserPrompt production;
    return replacement != nullptr ? *replacement : production;
}

ScopedUserPrompt::ScopedUserPrompt(IUserPrompt& prompt) : previous(replacement) {
    replacement = &prompt;
}

ScopedUserPrompt::~ScopedUserPrompt() { replacement = previous; }

}  // namespace platform
