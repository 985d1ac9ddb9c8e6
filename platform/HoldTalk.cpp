#include "platform/HoldTalk.h"

#include <cstdio>

#include "platform/Errors.h"

namespace platform {

HoldTalk HoldTalk::onStandardError() {
    HoldTalk talk;
    talk.confirm = [](const std::string& question) {
        std::fprintf(stderr, "%s\n", question.c_str());
        return false;
    };
    talk.tell = [](const std::string& refusal) { std::fprintf(stderr, "%s\n", refusal.c_str()); };
    return talk;
}

// Each Yes either takes the hold or finds another holder, who is asked
// about or told in turn.
std::unique_ptr<DatabaseHold> takeDatabaseHold(const std::filesystem::path& folder,
                                               const HoldTalk& talk) {
    std::unique_ptr<DatabaseHold> hold;
    try {
        hold = std::make_unique<DatabaseHold>(folder);
        while (hold->state() == DatabaseHold::State::HeldOnAnotherMachine ||
               hold->state() == DatabaseHold::State::Unreadable) {
            if (!talk.confirm(hold->takeOverQuestion())) return nullptr;
            hold->takeOver();
        }
    } catch (const EHolterError& error) {
        throw EHolterError(DatabaseHold::failureText(error.what()));
    }
    if (hold->taken()) return hold;
    talk.tell(hold->refusalText());
    return nullptr;
}

}  // namespace platform
