#include "platform/hold/TakeDatabaseHold.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "platform/Errors.h"
#include "platform/door/WriteOperation.h"
#include "platform/hold/DatabaseFolder.h"
#include "platform/hold/HoldPace.h"
#include "platform/hold/StartDriveWatch.h"
#include "platform/refusals/FolderLossText.h"
#include "platform/text/PrintfTemplate.h"
#include "platform/text/Translation.h"

namespace platform {

namespace {

// What a start shows while it waits, translated once for each kind of wait.
// Whether the folder is told as one that does not answer or as one that
// answers slowly is the start's waits' to say (heldFolders::SlicedWait: the
// words kept from one call to the next until the folder has answered again
// for a while, as for every operation).
class WaitNotices {
public:
    WaitNotices(const HoldTalk& talk, const std::filesystem::path& folder)
        : talk(talk), folder(folder) {}

    void operator()(DatabaseHold::Waiting what) {
        if (!talk.waiting) return;
        std::string& notice = notices[static_cast<std::size_t>(what)];
        if (notice.empty()) notice = textOf(what);
        talk.waiting(notice);
    }

private:
    std::string textOf(DatabaseHold::Waiting what) const {
        if (what == DatabaseHold::Waiting::ForRenewal)
            return fillPrintfTemplate(
                translate("La base de estudios de la carpeta\n%s\nestá reservada por un programa "
                          "de otro equipo. Se está comprobando si ese programa sigue trabajando: "
                          "espere un momento."),
                {folder.string()});
        if (what == DatabaseHold::Waiting::ForAnswer) return folderLossText::notAnswering(folder);
        if (what == DatabaseHold::Waiting::ForSlowAnswer)
            return folderLossText::answeringSlowly(folder);
        if (what == DatabaseHold::Waiting::ForPendingAnswer)
            return folderLossText::waitedFor(folder);
        if (what == DatabaseHold::Waiting::ForLock)
            return fillPrintfTemplate(
                translate("Otro proceso mantiene bloqueado el archivo\n%s\ncon el que un "
                          "programa indica que usa esta base de estudios. Espere un momento."),
                {(folder / DatabaseHold::kFileName).string()});
        return fillPrintfTemplate(
            translate("Otro programa está trabajando con la reserva de la base de estudios de "
                      "la carpeta\n%s\nEspere un momento."),
            {folder.string()});
    }

    const HoldTalk& talk;
    const std::filesystem::path& folder;
    std::string notices[6];
};

// A program started by a test reads the hold's pace from its environment:
// milliseconds, a value that is no number leaving the default.
HoldPace paceFromEnvironment() {
    HoldPace pace = HoldPace::current();
    const auto read = [](const char* name, std::chrono::milliseconds& value) {
        const char* text = std::getenv(name);
        if (text == nullptr) return;
        long long count = 0;
        const char* end = text + std::strlen(text);
        const auto parsed = std::from_chars(text, end, count);
        if (parsed.ec == std::errc() && parsed.ptr == end && count >= 0)
            value = std::chrono::milliseconds(count);
    };
    read("RERIDAVO_HOLD_RENEWAL_MS", pace.renewal);
    read("RERIDAVO_HOLD_WATCH_MS", pace.watch);
    read("RERIDAVO_HOLD_WRITER_MS", pace.writer);
    read("RERIDAVO_HOLD_ANSWER_MS", pace.answerWait);
    return pace;
}

}  // namespace

// Each Yes either takes the hold or finds another holder, who is asked
// about or told in turn. The start is one operation: its calls' waits have
// one bound in all and keep their words from one call to the next, and the
// user gives it up as any other (heldFolders::WriteOperation::cancel). A
// drive taken away while it waits for a call is told at once
// (StartDriveWatch): the drive the folder really lies on, its symbolic links
// resolved by the start's first call.
std::unique_ptr<DatabaseHold> takeDatabaseHold(const std::filesystem::path& folder,
                                               std::span<const std::string_view> files,
                                               const HoldTalk& talk) {
    const heldFolders::WriteOperation start;
    const StartDriveWatch drive(folder);
    std::unique_ptr<DatabaseHold> hold;
    WaitNotices notices(talk, folder);
    HoldPace::set(paceFromEnvironment());
    DatabaseFolder place(folder, files);
    try {
        if (const std::optional<std::filesystem::path> real = place.realName(talk))
            StartDriveWatch::follow(*real);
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
    // A start stopped (given up by its user, its drive gone) once its hold
    // was taken remembers nothing of the folder, and lets go of the hold.
    if (hold->taken()) {
        if (!DatabaseHold::stopped()) place.rememberHeld(talk);
        if (!DatabaseHold::stopped()) return hold;
        hold->giveUp();
    }
    talk.tell(hold->refusalText());
    return nullptr;
}

}  // namespace platform
