/*
 * Holds the process-wide prompt replacement and the ended flag. Each lookup reads the pointer
 * afresh, so a scope takes effect at once.
 */
#include "platform/qt/windows/IUserPrompt.h"

#include <atomic>

#include "platform/text/Translation.h"

namespace platform {

namespace {

IUserPrompt* promptReplacement = nullptr;
// Atomic, since any thread may set it while another reads it.
std::atomic<bool> ended{false};

}  // namespace

PromptLook attention(PromptIcon icon) { return {translate("Atención"), icon}; }

// The discard label is unused here: the answer comes from the overridable three-way question.
PromptAnswer IUserPrompt::askRetryOrDiscard(const std::string& text, const std::string&,
                                            const PromptLook& look) {
    return askYesNoCancel(text, look);
}

bool IUserPrompt::askToKeep(const std::string& text, const PromptLook& look) {
    return askYesNo(text, look);
}

void endPrompts() noexcept { ended = true; }

bool promptsEnded() noexcept { return ended; }

IUserPrompt& userPrompt() {
    return promptReplacement != nullptr ? *promptReplacement : productionUserPrompt();
}

ScopedUserPrompt::ScopedUserPrompt(IUserPrompt& prompt) : previous(promptReplacement) {
    promptReplacement = &prompt;
}

// Ending scopes out of order would put back a pointer to a prompt whose scope is over.
ScopedUserPrompt::~ScopedUserPrompt() { promptReplacement = previous; }

}  // namespace platform
