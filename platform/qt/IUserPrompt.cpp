/*
 * Hands out the production prompt, made at the first call even when replaced, or the innermost
 * ScopedUserPrompt's; scopes restore what they found, so they must end in reverse order.
 */
#include "platform/qt/IUserPrompt.h"

#include "platform/Translation.h"
#include "platform/qt/QtUserPrompt.h"

namespace platform {

namespace {

IUserPrompt* replacement = nullptr;

}  // namespace

PromptLook attention(PromptIcon icon) { return {translate("Atención"), icon}; }

IUserPrompt& userPrompt() {
    static QtUserPrompt production;
    return replacement != nullptr ? *replacement : production;
}

ScopedUserPrompt::ScopedUserPrompt(IUserPrompt& prompt) : previous(replacement) {
    replacement = &prompt;
}

ScopedUserPrompt::~ScopedUserPrompt() { replacement = previous; }

}  // namespace platform
