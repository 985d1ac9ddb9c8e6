#include "platform/DatabaseHold.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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
// Another program looking at a hold keeps its lock for a moment only.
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
// again at once: drawn afresh each time, since processes forked from one
// parent would share any generator's state.
void pauseBriefly() {
    std::this_thread::sleep_for(std::chrono::milliseconds(20 + std::random_device{}() % 40));
}

std::string reasonOf(int error) {
    return error != 0 ? std::strerror(error) : std::string("cannot create a file");
}

std::string orUnknown(const std::string& text) {
    return text.empty() ? translate("desconocido") : text;
}

// Two programs the user answered Yes may set one file aside at once: the
// one that finds it gone has nothing left to do.
void moveAside(const HoldFile& entry) {
    if (!entry.stillNamed()) return;
    fs::path aside;
    try {
        aside = moveDamagedFileAside(entry.path());
    } catch (const EHolterError&) {
        if (entry.stillNamed()) throw;
        return;
    }
    logWarning(kLogModule,
               "unreadable hold file " + entry.path().string() + " kept as " + aside.string());
}

constexpr const char* kMovedName = "HOLD.removed";

// Puts a file moved by mistake back under its name, unless another took the
// name meanwhile: exclusively, by a link or a rename that replaces nothing,
// and where the file system has neither, by a rename while the name is free.
bool putBack(const fs::path& moved, const fs::path& name) {
    if (::link(moved.c_str(), name.c_str()) == 0) {
        ::unlink(moved.c_str());
        return true;
    }
    if (errno == EEXIST) return false;
    if (::renameat2(AT_FDCWD, moved.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EEXIST) return false;
    struct stat entry {};
    return ::lstat(name.c_str(), &entry) != 0 && errno == ENOENT &&
           ::rename(moved.c_str(), name.c_str()) == 0;
}

// Moves the file `name` names to a name of this program's own, and removes
// it there only when it is the file judged (`isJudged`, asked of the new
// name); any other (a hold another program made since the look) is put
// back. Where the judged file is locked nothing else can take the name;
// without locks the check after the move keeps a program held up before it
// from removing another's hold.
bool removeIfJudged(const fs::path& name, const std::function<bool(const fs::path&)>& isJudged) {
    const fs::path moved = name.parent_path() / RemovalTurn::uniqueName(kMovedName);
    if (::rename(name.c_str(), moved.c_str()) != 0) return false;
    removalStep("moved");
    if (isJudged(moved)) {
        ::unlink(moved.c_str());
        return true;
    }
    if (!putBack(moved, name))
        logWarning(kLogModule, "another program took the hold file " + name.string() +
                                   " while a moved one was put back; kept as " + moved.string());
    return false;
}

// A removal killed between the move and the removal leaves the ended
// program's hold under the remover's name: the next holder removes it.
void removeLeftovers(const fs::path& folder) {
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        if (!entry->path().filename().string().starts_with(std::string(kMovedName) + ".")) continue;
        const HoldFile left(entry->path());
        if (left.kind() == HoldFile::Kind::Hold && left.owner().endedHere() &&
            !left.lockedElsewhere() && left.stillNamed())
            ::unlink(left.path().c_str());
    }
}

}  // namespace

DatabaseHold::DatabaseHold(fs::path folder, std::chrono::milliseconds waitLimit,
                           std::function<void()> waiting)
    : root(std::move(folder)), waitLimit(waitLimit), waiting(std::move(waiting)) {
    std::error_code error;
    fs::create_directories(root, error);
    if (error) throw EHolterError(root.string() + ": " + error.message());
    take();
}

DatabaseHold::~DatabaseHold() {
    if (ownFile < 0) return;
    if (namesOpenFile(file(), ownFile))
        removeIfJudged(file(),
                       [this](const fs::path& moved) { return namesOpenFile(moved, ownFile); });
    ::close(ownFile);
}

const fs::path& DatabaseHold::unreadableFile() const {
    static const fs::path none;
    return unreadable ? unreadable->path() : none;
}

void DatabaseHold::onRemovalStep(std::function<void(std::string_view step)> hook) {
    removalStepHook() = std::move(hook);
}

// Looks again whenever what was read changed meanwhile; a program at work
// on the folder is waited for until the limit.
void DatabaseHold::take() {
    const auto deadline = std::chrono::steady_clock::now() + waitLimit;
    for (;;) {
        const Look look = lookOnce();
        if (look == Look::Done) return;
        if (look == Look::Again) continue;
        if (std::chrono::steady_clock::now() >= deadline) {
            if (look == Look::Changed)
                throw EHolterError(root.string() + ": the hold file keeps changing");
            return endWait();
        }
        if (look == Look::Wait) {
            if (waiting) waiting();
            pauseBriefly();
        }
    }
}

DatabaseHold::Look DatabaseHold::lookOnce() {
    if (create()) {
        current = State::Taken;
        removeLeftovers(root);
        return Look::Done;
    }
    auto found = HoldFile::settled(file());
    if (found->kind() == HoldFile::Kind::Missing) return Look::Changed;
    if (found->lockedElsewhere()) return lockedByAnother(std::move(found));
    if (found->kind() == HoldFile::Kind::Unreadable) {
        unreadableAt(std::move(found));
        return Look::Done;
    }
    if (!found->stillNamed()) return Look::Changed;
    const HoldOwner owner = found->owner();
    if (!owner.onThisMachine() && !confirmedByUser(*found)) {
        askAbout(std::move(found));
        return Look::Done;
    }
    if (owner.onThisMachine() && !owner.endedHere()) {
        heldBy(owner);
        return Look::Done;
    }
    RemovalTurn::Marks others;
    switch (remove(*found, others)) {
        case Removal::Removed:
            logWarning(kLogModule,
                       "hold of a program no longer running taken back: " + file().string());
            return Look::Again;
        case Removal::Changed:
            return Look::Changed;
        case Removal::Locked:
            remover.reset();
            return Look::Wait;
        case Removal::Busy:
            remover = std::move(others.atWork);
            return Look::Wait;
        case Removal::Unreadable:
            unreadableAt(std::move(others.unreadable));
            return Look::Done;
    }
    return Look::Changed;
}

// A hold file another process keeps locked is in use. A running program's
// hold refuses at once, and so does another computer's whose program keeps
// it locked. A hold that a program is taking back (its removal mark at
// work), an ended program's hold or a file that is no hold is in another's
// hands for now: a taking back, a hold being written in place, or a process
// that is none of ours.
DatabaseHold::Look DatabaseHold::lockedByAnother(std::unique_ptr<HoldFile> found) {
    const bool named = found->kind() == HoldFile::Kind::Hold;
    const HoldOwner& owner = found->owner();
    if (named && owner.onThisMachine() && !owner.endedHere()) {
        heldBy(owner);
        return Look::Done;
    }
    remover = std::move(RemovalTurn::lookAtMarks(root).atWork);
    if (!remover && named && !owner.onThisMachine()) {
        heldBy(owner);
        return Look::Done;
    }
    return Look::Wait;
}

// The folder is still in another's hands when the wait ends. A program at
// work on it is named; another computer's removal mark that nothing keeps
// locked may have been left by a program that ended, and is asked about; a
// lock that no program is named for is told as it is.
void DatabaseHold::endWait() {
    if (!remover || remover->kind() != HoldFile::Kind::Hold) {
        locked = remover ? remover->path() : file();
        holder = {};
        current = State::LockedElsewhere;
        return;
    }
    if (!remover->owner().onThisMachine() && !remover->lockedElsewhere())
        return askAbout(std::move(remover));
    heldBy(remover->owner());
}

// The lock is taken before the file appears under its name, or before any
// byte is written where it is written in place.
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
        return others.atWork ? Removal::Busy : Removal::Changed;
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
    if (!removeIfJudged(file(),
                        [&found](const fs::path& moved) { return found.unchangedAt(moved); }))
        return Removal::Changed;
    removalStep("removed");
    return Removal::Removed;
}

bool DatabaseHold::confirmedByUser(const HoldFile& found) const {
    return std::find(confirmed.begin(), confirmed.end(), found.text()) != confirmed.end();
}

void DatabaseHold::heldBy(const HoldOwner& owner) {
    holder = owner;
    current = State::HeldByRunningProgram;
}

void DatabaseHold::askAbout(std::unique_ptr<HoldFile> found) {
    holder = found->owner();
    questioned = std::move(found);
    current = State::HeldOnAnotherMachine;
}

void DatabaseHold::unreadableAt(std::unique_ptr<HoldFile> entry) {
    unreadable = std::move(entry);
    holder = {};
    current = State::Unreadable;
}

bool DatabaseHold::takeOver() {
    if (current == State::Unreadable) {
        setUnreadableAside();
        unreadable.reset();
    } else if (current == State::HeldOnAnotherMachine) {
        confirmed.push_back(questioned->text());
        // Another computer's removal mark goes by its name, which is never
        // used twice.
        if (questioned->path() != file() && questioned->unchanged())
            ::unlink(questioned->path().c_str());
        questioned.reset();
    } else {
        return taken();
    }
    take();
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
    if (current == State::LockedElsewhere)
        return fillPrintfTemplate(
            translate("Otro proceso mantiene bloqueado el archivo de reserva de la base de "
                      "estudios\n%s\nasí que la base está en uso.\n\nUna base de estudios sólo "
                      "puede usarla un programa a la vez. Este programa se cerrará."),
            {locked.string()});
    return fillPrintfTemplate(
        translate("Reridavo Zuvoru ya está usando la base de estudios de la carpeta\n%s\nen el "
                  "equipo %s (usuario %s) desde el %s.\n\nUna base de estudios sólo puede "
                  "usarla un programa a la vez. Este programa se cerrará."),
        {root.string(), orUnknown(holder.host), orUnknown(holder.user), sinceText()});
}

std::string DatabaseHold::takeOverQuestion() const {
    if (current == State::Unreadable && unreadableFile() != file())
        return fillPrintfTemplate(
            translate("La marca que deja un programa mientras retoma la reserva de la base de "
                      "estudios\n%s\nno se puede leer, así que no se puede saber si ese programa "
                      "sigue trabajando en la carpeta.\n\n¿Está seguro de que ningún otro "
                      "programa está usando esta base de estudios? Si responde Sí, esa marca se "
                      "guarda aparte con otro nombre y este programa usa la base; si otro "
                      "programa la está usando, se pueden perder estudios."),
            {unreadableFile().string()});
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
