#include "platform/hold/HoldTalk.h"

#include <cstdio>
#include <functional>

#include "platform/Errors.h"
#include "platform/PrintfTemplate.h"
#include "platform/Translation.h"
#include "platform/hold/DatabaseFolder.h"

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
    talk.waiting = [told = false](const std::string& notice) mutable {
        if (!told) std::fprintf(stderr, "%s\n", notice.c_str());
        told = true;
    };
    return talk;
}

namespace {

// What a start shows while it waits, translated once for each kind of wait.
class WaitNotices {
public:
    WaitNotices(const HoldTalk& talk, const std::filesystem::path& folder)
        : talk(talk), folder(folder) {}

    void operator()(DatabaseHold::Waiting what) {
        if (!talk.waiting) return;
        std::string& notice = what == DatabaseHold::Waiting::ForLock ? forLock : forProgram;
        if (notice.empty()) notice = textOf(what);
        talk.waiting(notice);
    }

private:
    std::string textOf(DatabaseHold::Waiting what) const {
        if (what == DatabaseHold::Waiting::ForLock)
            return fillPrintfTemplate(
                translate("Otro proceso mantiene bloqueado el archivo de reserva de la base de "
                          "estudios\n%s\nEspere un momento."),
                {(folder / DatabaseHold::kFileName).string()});
        return fillPrintfTemplate(
            translate("Otro programa está trabajando con la reserva de la base de estudios de "
                      "la carpeta\n%s\nEspere un momento."),
            {folder.string()});
    }

    const HoldTalk& talk;
    const std::filesystem::path& folder;
    std::string forProgram;
    std::string forLock;
};

}  // namespace

// Each Yes either takes the hold or finds another holder, who is asked
// about or told in turn.
std::unique_ptr<DatabaseHold> takeDatabaseHold(const std::filesystem::path& folder,
                                               const HoldTalk& talk) {
    std::unique_ptr<DatabaseHold> hold;
    WaitNotices notices(talk, folder);
    DatabaseFolder place(folder);
    try {
        if (!place.readyToHold(talk)) return nullptr;
        hold = std::make_unique<DatabaseHold>(folder, DatabaseHold::kWaitLimit, std::ref(notices));
        while (hold->state() == DatabaseHold::State::HeldOnAnotherMachine ||
               hold->state() == DatabaseHold::State::Unreadable) {
            if (!talk.confirm(hold->takeOverQuestion())) return nullptr;
            hold->takeOver();
        }
    } catch (const ESystemCallError& error) {
        throw EHolterError(DatabaseHold::failureText(error.what(), error.error()));
    } catch (const EHolterError& error) {
        throw EHolterError(DatabaseHold::failureText(error.what(), 0));
    }
    if (hold->taken()) {
        place.rememberHeld();
        return hold;
    }
    talk.tell(hold->refusalText());
    return nullptr;
}

}  // namespace platform
