#include "platform/DatabaseHold.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <thread>
#include <utility>

#include "platform/AtomicFile.h"
#include "platform/DamagedFileAside.h"
#include "platform/Errors.h"
#include "platform/Formatting.h"
#include "platform/Log.h"
#include "platform/PrintfTemplate.h"
#include "platform/RemovalTurn.h"
#include "platform/Translation.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

constexpr std::string_view kLogModule = "platform";
// Another program looking at a hold keeps its shared lock for a moment only.
constexpr int kExclusiveLockTries = 40;
constexpr auto kExclusiveLockPause = std::chrono::milliseconds(5);

std::function<void(std::string_view)>& removalStepHook() {
    static std::function<void(std::string_view)> hook;
    return hook;
}

void removalStep(std::string_view step) {
    if (removalStepHook()) removalStepHook()(step);
}

// Of varying length, so that programs that stepped back at once do not meet
// again at once.
void pauseBriefly() {
    static thread_local std::minstd_rand jitter(std::random_device{}());
    std::this_thread::sleep_for(std::chrono::milliseconds(20 + jitter() % 40));
}

std::string reasonOf(int error) {
    return error != 0 ? std::strerror(error) : std::string("cannot create a file");
}

std::string orUnknown(const std::string& text) {
    return text.empty() ? translate("desconocido") : text;
}

void moveAside(const HoldFile& entry) {
    if (!entry.stillNamed()) return;
    const fs::path aside = moveDamagedFileAside(entry.path());
    logWarning(kLogModule,
               "unreadable hold file " + entry.path().string() + " kept as " + aside.string());
}

}  // namespace

DatabaseHold::DatabaseHold(fs::path folder, std::chrono::milliseconds waitLimit)
    : root(std::move(folder)), waitLimit(waitLimit) {
    std::error_code error;
    fs::create_directories(root, error);
    if (error) throw EHolterError(root.string() + ": " + error.message());
    take();
}

DatabaseHold::~DatabaseHold() {
    if (ownFile < 0) return;
    struct stat opened {};
    struct stat named {};
    if (::fstat(ownFile, &opened) == 0 && ::lstat(file().c_str(), &named) == 0 &&
        opened.st_dev == named.st_dev && opened.st_ino == named.st_ino)
        ::unlink(file().c_str());
    ::close(ownFile);
}

const fs::path& DatabaseHold::unreadableFile() const {
    static const fs::path none;
    return unreadable ? unreadable->path() : none;
}

void DatabaseHold::onRemovalStep(std::function<void(std::string_view step)> hook) {
    removalStepHook() = std::move(hook);
}

// Looks again whenever what was read changed meanwhile; a program taking
// back a hold is waited for until the limit.
void DatabaseHold::take() {
    const auto deadline = std::chrono::steady_clock::now() + waitLimit;
    const auto waited = [&] { return std::chrono::steady_clock::now() >= deadline; };
    for (;;) {
        if (create()) {
            current = State::Taken;
            return;
        }
        auto found = std::make_unique<HoldFile>(file());
        if (found->kind() == HoldFile::Kind::Unreadable) return unreadableAt(std::move(found));
        if (found->kind() == HoldFile::Kind::Missing) {
            if (waited()) throw EHolterError(root.string() + ": the hold file keeps changing");
            continue;
        }
        const HoldOwner owner = found->owner();
        if (found->lockedElsewhere()) {
            // Only a program taking back an ended program's hold locks it
            // besides its holder.
            const RemovalTurn::Marks marks = RemovalTurn::lookAtMarks(root);
            if ((marks.remover || owner.endedHere()) && !waited()) {
                found.reset();
                pauseBriefly();
                continue;
            }
            if (found->stillNamed()) return heldBy(marks.remover ? *marks.remover : owner);
            continue;
        }
        if (!found->stillNamed()) continue;
        if (!owner.onThisMachine()) {
            heldBy(owner);
            read = found->text();
            current = State::HeldOnAnotherMachine;
            return;
        }
        if (!owner.endedHere()) return heldBy(owner);
        RemovalTurn::Marks others;
        switch (remove(*found, others)) {
            case Removal::Removed:
                logWarning(kLogModule, "hold of an ended program taken back: " + file().string());
                break;
            case Removal::Changed:
                break;
            case Removal::Locked:
                // Some other process keeps a lock on an ended program's hold
                // (not a program of ours): nothing can tell when it lets go.
                if (waited())
                    throw EHolterError(root.string() +
                                       ": the hold file is kept locked by another process");
                found.reset();
                pauseBriefly();
                break;
            case Removal::Busy:
                if (waited()) return heldBy(*others.remover);
                found.reset();
                pauseBriefly();
                break;
            case Removal::Unreadable:
                return unreadableAt(std::move(others.unreadable));
        }
    }
}

// The lock is taken before the file appears under its name. The link() of
// the exclusive creation is what some file systems refuse: the error's cause
// is still in errno when the write is given up.
bool DatabaseHold::create() {
    errno = 0;
    try {
        ownFile = writeNewFileKeptOpen(file(), HoldOwner::ofThisProcess().text(), [](int fd) {
            if (HoldFile::tryLock(fd, LOCK_EX) == HoldFile::Lock::Unsupported)
                logWarning(kLogModule, "hold not locked, the file system refuses flock");
        });
    } catch (const EHolterError&) {
        throw EHolterError(root.string() + ": " + reasonOf(errno));
    }
    return ownFile >= 0;
}

// In the remover's turn, under the exclusive lock where the file system has
// one, and only while the name still names the file read with the same
// bytes: what is removed is what was judged.
DatabaseHold::Removal DatabaseHold::remove(HoldFile& found, RemovalTurn::Marks& others) {
    RemovalTurn turn(root);
    if (!turn.mine()) {
        others = std::move(turn.marksOfOthers());
        if (others.unreadable) return Removal::Unreadable;
        return others.remover ? Removal::Busy : Removal::Changed;
    }
    removalStep("marked");
    HoldFile::Lock lock = found.tryLockExclusive();
    for (int attempt = 0; lock == HoldFile::Lock::Busy && attempt < kExclusiveLockTries;
         ++attempt) {
        std::this_thread::sleep_for(kExclusiveLockPause);
        lock = found.tryLockExclusive();
    }
    if (lock == HoldFile::Lock::Busy) return Removal::Locked;
    if (!found.unchanged()) return Removal::Changed;
    removalStep("locked");
    ::unlink(file().c_str());
    removalStep("removed");
    return Removal::Removed;
}

void DatabaseHold::heldBy(const HoldOwner& owner) {
    holder = owner;
    current = State::HeldByRunningProgram;
}

void DatabaseHold::unreadableAt(std::unique_ptr<HoldFile> entry) {
    unreadable = std::move(entry);
    holder = {};
    current = State::Unreadable;
}

bool DatabaseHold::takeOver() {
    const bool settingAside = current == State::Unreadable;
    if (settingAside) {
        setUnreadableAside();
    } else if (current == State::HeldOnAnotherMachine) {
        confirmed = read;
        const auto deadline = std::chrono::steady_clock::now() + waitLimit;
        HoldFile found(file());
        RemovalTurn::Marks others;
        Removal removal = Removal::Changed;
        while (found.kind() == HoldFile::Kind::Hold && found.text() == read &&
               (removal = remove(found, others)) == Removal::Busy &&
               std::chrono::steady_clock::now() < deadline)
            pauseBriefly();
        // The mark that keeps every program from its turn is asked about next.
        if (removal == Removal::Unreadable) {
            unreadableAt(std::move(others.unreadable));
            return false;
        }
    } else {
        return taken();
    }
    unreadable.reset();
    take();
    // The hold the user has confirmed already, found again behind the mark
    // just set aside, is not asked about twice.
    if (settingAside && current == State::HeldOnAnotherMachine && read == confirmed)
        return takeOver();
    return taken();
}

// The user's Yes says that no program uses the folder: it covers an
// unreadable removal mark found on the way too. The hold file is moved only
// in the remover's turn, so that two programs answered Yes never move each
// other's new hold; a mark's name is never taken again.
void DatabaseHold::setUnreadableAside() {
    if (unreadable->path() != file()) return moveAside(*unreadable);
    for (int attempt = 0; attempt < 2; ++attempt) {
        RemovalTurn turn(root);
        if (turn.mine()) return moveAside(*unreadable);
        const std::unique_ptr<HoldFile>& mark = turn.marksOfOthers().unreadable;
        if (!mark) return;
        moveAside(*mark);
    }
}

std::string DatabaseHold::sinceText() const {
    const FormatSettings& settings = formatSettings();
    // The long date: a two-digit year or a day and month in either order
    // would be easy to misread.
    return formatDateTime(settings.longDateFormat + " " + settings.shortTimeFormat,
                          holder.sinceLocal());
}

std::string DatabaseHold::refusalText() const {
    return fillPrintfTemplate(
        translate("Reridavo Zuvoru ya está usando la base de estudios de la carpeta\n%s\nen el "
                  "equipo %s (usuario %s) desde el %s.\n\nUna base de estudios sólo puede "
                  "usarla un programa a la vez. Este programa se cerrará."),
        {root.string(), orUnknown(holder.host), orUnknown(holder.user), sinceText()});
}

std::string DatabaseHold::takeOverQuestion() const {
    if (current == State::Unreadable)
        return fillPrintfTemplate(
            translate("El archivo de reserva de la base de estudios\n%s\nno se puede leer, así "
                      "que no se puede saber si otro programa sigue usando la carpeta.\n\n¿Está "
                      "seguro de que ningún otro programa está usando esta base de estudios? Si "
                      "responde Sí, ese archivo se guarda aparte con otro nombre y este programa "
                      "usa la base; si otro programa la está usando, se pueden perder estudios."),
            {unreadableFile().string()});
    const std::string host = orUnknown(holder.host);
    return fillPrintfTemplate(
        translate("La base de estudios de la carpeta\n%s\nestá reservada por Reridavo Zuvoru "
                  "del equipo %s (usuario %s) desde el %s. Desde este equipo no se puede "
                  "comprobar si ese programa sigue abierto.\n\n¿Está seguro de que Reridavo "
                  "Zuvoru está cerrado en el equipo %s? Si sigue abierto y responde Sí, se "
                  "pueden perder estudios."),
        {root.string(), host, orUnknown(holder.user), sinceText(), host});
}

std::string DatabaseHold::failureText(const std::string& reason) {
    return fillPrintfTemplate(
        translate("No se puede reservar la base de estudios para este programa:\n%s\n\nSin "
                  "esa reserva otro programa podría usar la misma base al mismo tiempo. "
                  "Compruebe que la carpeta existe y se puede escribir. Este programa se "
                  "cerrará."),
        {reason});
}

}  // namespace platform
