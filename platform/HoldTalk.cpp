/*
 * Takes the hold on a database folder while talking to the user through callbacks.
 * takeDatabaseHold puts each take-over question to `confirm` and returns the hold once taken, or
 * null after a No or a refusal. onStandardError supplies callbacks that print and answer No, so
 * with them a hold is never taken over.
 */
#include "platform/HoldTalk.h"

#include <cstdio>

#include "platform/Errors.h"
#include "platform/PrintfTemplate.h"
#include "platform/Translation.h"

namespace platform {

HoldTalk HoldTalk::onStandardError() {
    HoldTalk talk;
    talk.confirm = [](const std::string& question) {
        std::fprintf(stderr, "%s\n\n%s\n", question.c_str(),
                     translate("Esta herramienta no puede preguntar y responde No. Reridavo "
                               "Zuvoru hace esta pregunta al iniciarse.")
                         .c_str());
        return false;
    };
    talk.tell = [](const std::string& refusal) { std::fprintf(stderr, "%s\n", refusal.c_str()); };
    // The flag lives in the callback itself, hence `mutable`: however often a wait is reported,
    // the notice is printed once.
    talk.waiting = [told = false](const std::string& notice) mutable {
        if (!told) std::fprintf(stderr, "%s\n", notice.c_str());
        told = true;
    };
    return talk;
}

// Each Yes either takes the hold or finds another holder, who is asked
// about or told in turn.
std::unique_ptr<DatabaseHold> takeDatabaseHold(const std::filesystem::path& folder,
                                               const HoldTalk& talk) {
    std::unique_ptr<DatabaseHold> hold;
    const auto waiting = [&talk, &folder, notice = std::string()]() mutable {
        if (!talk.waiting) return;
        // The text is put together at the first wait that has a listener, then kept for later
        // calls.
        if (notice.empty())
            notice = fillPrintfTemplate(
                translate("Otro programa está trabajando con la reserva de la base de estudios "
                          "de la carpeta\n%s\nEspere un momento."),
                {folder.string()});
        talk.waiting(notice);
    };
    try {
        hold = std::make_unique<DatabaseHold>(folder, DatabaseHold::kWaitLimit, waiting);
        while (hold->state() == DatabaseHold::State::HeldOnAnotherMachine ||
               hold->state() == DatabaseHold::State::Unreadable) {
            // A No ends here without `tell`, as the user has just decided it. After a Yes the
            // state is looked at again, and a further question is worded anew.
            if (!talk.confirm(hold->takeOverQuestion())) return nullptr;
            hold->takeOver();
        }
    } catch (const EHolterError& error) {
        // Covers errors from the first try and from a take-over alike; exceptions of other types
        // pass unchanged.
        throw EHolterError(DatabaseHold::failureText(error.what()));
    }
    if (hold->taken()) return hold;
    // Reached when the hold is not taken and its state allows no take-over question.
    talk.tell(hold->refusalText());
    return nullptr;
}

}  // namespace platform
