#include "platform/hold/DatabaseHold.h"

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
#include "platform/HeldFolders.h"
#include "platform/Log.h"
#include "platform/NumberText.h"
#include "platform/PrintfTemplate.h"
#include "platform/Translation.h"
#include "platform/hold/RemovalTurn.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

constexpr std::string_view kLogModule = "platform";

std::function<void(std::string_view)>& stepHook() {
    static std::function<void(std::string_view)> hook;
    return hook;
}

void step(std::string_view name) {
    if (stepHook()) stepHook()(name);
}

// Of varying length, so that programs that stepped back at once do not meet
// again at once: drawn afresh each time, since processes forked from one
// parent would share any generator's state.
void pauseBriefly() {
    std::this_thread::sleep_for(std::chrono::milliseconds(20 + std::random_device{}() % 40));
}

// "<what>: <reason> (<call>)", keeping the call's errno for the user's text.
[[noreturn]] void failAt(const fs::path& what, const ESystemCallError& error) {
    throw ESystemCallError(
        what.string() + ": " + std::strerror(error.error()) + " (" + error.call() + ")",
        error.call(), error.error());
}

std::string orUnknown(const std::string& text) {
    return text.empty() ? translate("desconocido") : text;
}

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

// Two programs the user answered Yes may set one file aside at once: the
// one that finds it gone has nothing left to do. A file that another
// process locks meanwhile is in use and stays; one whose bytes changed once
// moved (a writer held up that went on) is put back, so that its writer,
// which checks its name once it has written, and this program never both
// hold the folder.
void moveAside(const HoldFile& entry) {
    if (!entry.stillNamed() || entry.tryLockExclusive() == HoldFile::Lock::Busy) return;
    fs::path aside;
    try {
        aside = moveDamagedFileAside(entry.path());
    } catch (const EHolterError&) {
        if (entry.stillNamed()) throw;
        return;
    }
    if (entry.isOpen() && !entry.unchangedAt(aside)) {
        if (!putBack(aside, entry.path()))
            logWarning(kLogModule,
                       "a hold file set aside changed meanwhile and its name was "
                       "taken again; kept as " +
                           aside.string());
        return;
    }
    logWarning(kLogModule,
               "unreadable hold file " + entry.path().string() + " kept as " + aside.string());
}

// Moves the file `name` names to `movedName` beside it, and removes it there
// only when it is the file judged (`isJudged`, asked of the new name); any
// other (a hold another program made since the look) is put back. Where the
// judged file is locked nothing else can take the name; without locks the
// check after the move keeps a program held up before it from removing
// another's hold.
bool removeIfJudged(const fs::path& name, const std::string& movedName,
                    const std::function<bool(const fs::path&)>& isJudged) {
    const fs::path moved = name.parent_path() / movedName;
    if (::rename(name.c_str(), moved.c_str()) != 0) return false;
    step("moved");
    if (isJudged(moved)) {
        ::unlink(moved.c_str());
        return true;
    }
    if (!putBack(moved, name))
        logWarning(kLogModule, "another program took the hold file " + name.string() +
                                   " while a moved one was put back; kept as " + moved.string());
    return false;
}

bool startsWith(const fs::path& entry, std::string_view base) {
    return entry.filename().string().starts_with(std::string(base) + ".");
}

// "a moment", "<n> seconds", minutes, hours or days: how long ago.
std::string elapsedText(std::chrono::seconds age) {
    const long long seconds = age.count();
    if (seconds < 2) return translate("un momento");
    const auto count = [](const char* unit, long long value) {
        return fillPrintfTemplate(translate(unit), {formatInt(static_cast<int>(value))});
    };
    if (seconds < 120) return count("%s segundos", seconds);
    if (seconds < 120 * 60) return count("%s minutos", seconds / 60);
    if (seconds < 48 * 3600) return count("%s horas", seconds / 3600);
    return count("%s días", std::min<long long>(seconds / 86400, 1'000'000'000));
}

}  // namespace

DatabaseHold::DatabaseHold(fs::path folder, std::chrono::milliseconds waitLimit,
                           std::function<void(Waiting)> waiting)
    : root(std::move(folder)), waitLimit(waitLimit), waiting(std::move(waiting)), clock(root) {
    struct stat entry {};
    const int missing = ::stat(root.c_str(), &entry) != 0 ? errno
                        : S_ISDIR(entry.st_mode)          ? 0
                                                          : ENOTDIR;
    if (missing != 0) failAt(root, ESystemCallError("", "stat", missing));
    take();
}

// Lets go only of the file the name still names: the own descriptor keeps
// its lock on the file while it is moved, so that nobody takes the moved
// file for a leftover meanwhile.
DatabaseHold::~DatabaseHold() {
    if (ownFile < 0) return;
    heldFolders::remove(root);
    if (namesOpenFile(file(), ownFile))
        removeIfJudged(file(), RemovalTurn::uniqueName(RemovalTurn::kMovedName),
                       [this](const fs::path& moved) { return namesOpenFile(moved, ownFile); });
    ::close(ownFile);
}

const fs::path& DatabaseHold::unreadableFile() const {
    static const fs::path none;
    return unreadable ? unreadable->path() : none;
}

void DatabaseHold::onStep(std::function<void(std::string_view step)> hook) {
    stepHook() = std::move(hook);
}

void DatabaseHold::take() {
    try {
        lookUntilDone();
    } catch (const ESystemCallError& error) {
        failAt(root, error);
    }
    if (taken()) heldFolders::add(root, [this] { return stillHeld(); });
}

bool DatabaseHold::stillHeld() const { return ownFile >= 0 && namesOpenFile(file(), ownFile); }

// Looks again whenever what was read changed meanwhile; a program at work
// on the folder is waited for until the limit.
void DatabaseHold::lookUntilDone() {
    const auto deadline = std::chrono::steady_clock::now() + waitLimit;
    for (;;) {
        const Look look = lookOnce();
        if (look == Look::Done) return;
        if (look == Look::Again) continue;
        if (std::chrono::steady_clock::now() >= deadline)
            return look == Look::Changed ? endChanging() : endWait();
        if (look == Look::Wait) {
            if (waiting) waiting(waitingFor);
            pauseBriefly();
        }
    }
}

DatabaseHold::Look DatabaseHold::lookOnce() {
    remover.reset();
    unfinished.reset();
    if (create()) {
        current = State::Taken;
        removeLeftovers();
        return Look::Done;
    }
    auto found = std::make_unique<HoldFile>(file());
    if (found->kind() == HoldFile::Kind::Missing) return Look::Changed;
    const HoldFile::Lock lock = found->lockOfOthers();
    if (lock == HoldFile::Lock::Busy) return lockedByAnother(std::move(found));
    if (found->unfinished()) return unfinishedHold(std::move(found), lock);
    if (found->kind() == HoldFile::Kind::Unreadable) {
        unreadableAt(std::move(found));
        return Look::Done;
    }
    if (!found->stillNamed()) return Look::Changed;
    const HoldOwner owner = found->owner();
    if (confirmedByUser(*found))
        return takeBack(*found, "hold of another computer taken over on the user's answer: ");
    if (!owner.onThisMachine()) {
        heldOnAnotherMachine(std::move(found));
        return Look::Done;
    }
    if (!owner.endedHere()) {
        heldBy(owner);
        return Look::Done;
    }
    return takeBack(*found, "hold of a program no longer running taken back: ");
}

DatabaseHold::Look DatabaseHold::takeBack(HoldFile& found, const std::string& what) {
    RemovalTurn::Marks others;
    switch (remove(found, others)) {
        case Removal::Removed:
            logWarning(kLogModule, what + file().string());
            return Look::Again;
        case Removal::Changed:
            return Look::Changed;
        case Removal::Locked:
            waitingFor = Waiting::ForLock;
            return Look::Wait;
        case Removal::Busy:
            remover = std::move(others.atWork);
            waitingFor = Waiting::ForProgram;
            return Look::Wait;
        case Removal::Unreadable:
            unreadableAt(std::move(others.unreadable));
            return Look::Done;
    }
    return Look::Changed;
}

// A hold file another process keeps locked is in use. One that names a
// program that may run (of this computer and running, or of another
// computer) refuses at once, whatever marks lie beside it. An ended
// program's hold under a lock is being taken back, and a file that names
// nobody is being written or is locked by a process that is none of ours:
// in another's hands for now.
DatabaseHold::Look DatabaseHold::lockedByAnother(std::unique_ptr<HoldFile> found) {
    if (found->kind() == HoldFile::Kind::Hold && !found->owner().endedHere()) {
        heldBy(found->owner());
        return Look::Done;
    }
    remover = std::move(RemovalTurn::lookAtMarks(root).atWork);
    waitingFor = remover || found->unfinished() ? Waiting::ForProgram : Waiting::ForLock;
    return Look::Wait;
}

// A hold file empty or half written that nobody keeps locked: its writer is
// at work on it for a while (between its creation and its lock, or, where
// there are no locks, until its last byte). After that, where locks work,
// it is the leftover of a start that ended and is taken back as a dead hold
// is; where they do not, a writer held up cannot be told from one that
// ended, and the user is asked.
DatabaseHold::Look DatabaseHold::unfinishedHold(std::unique_ptr<HoldFile> found,
                                                HoldFile::Lock lock) {
    const auto age = clock.ageOf(found->modified());
    if (!age || *age <= HoldFile::kWriterTime) {
        unfinished = std::move(found);
        waitingFor = Waiting::ForProgram;
        return Look::Wait;
    }
    if (lock == HoldFile::Lock::Unsupported) {
        unreadableAt(std::move(found));
        return Look::Done;
    }
    return takeBack(*found, "hold file left unfinished by a start that ended removed: ");
}

// The folder is still in another's hands when the wait ends. A hold file
// still unfinished, or a removal mark left so where there are no locks, is
// asked about. A program at work on it is named; another computer's removal
// mark that nothing keeps locked may have been left by a program that
// ended, and is asked about; a lock that no program is named for is told as
// it is.
void DatabaseHold::endWait() {
    if (unfinished) return unreadableAt(std::move(unfinished));
    if (remover && remover->unfinished() && !remover->lockedElsewhere())
        return unreadableAt(std::move(remover));
    if (!remover || remover->kind() != HoldFile::Kind::Hold) {
        locked = remover ? remover->path() : file();
        holder = {};
        current = State::LockedElsewhere;
        return;
    }
    if (!remover->owner().onThisMachine() && !remover->lockedElsewhere())
        return heldOnAnotherMachine(std::move(remover));
    heldBy(remover->owner());
}

// The hold kept changing until the wait ended (takings back of others held
// up): the program that holds the folder by then is named.
void DatabaseHold::endChanging() {
    const HoldFile now(file());
    if (now.kind() != HoldFile::Kind::Hold || (now.owner().endedHere() && !now.lockedElsewhere()))
        throw EHolterError(root.string() + ": the hold file keeps changing");
    heldBy(now.owner());
}

// The lock is taken before the file appears under its name, or before any
// byte is written where it is written in place.
bool DatabaseHold::create() {
    ownFile = writeNewFileKeptOpen(file(), HoldOwner::ofThisProcess().text(), [this](int fd) {
        const bool underItsName = namesOpenFile(file(), fd);
        if (underItsName) step("created");
        if (HoldFile::lockSoon(fd) == HoldFile::Lock::Unsupported)
            logWarning(kLogModule, "hold not locked, the file system refuses flock");
        if (underItsName) step("created and locked");
    });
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
    step("marked");
    if (HoldFile::lockSoon(found.descriptor()) == HoldFile::Lock::Busy) return Removal::Locked;
    if (!found.unchanged()) return Removal::Changed;
    step("locked");
    if (!removeIfJudged(file(), turn.movedName(),
                        [&found](const fs::path& moved) { return found.unchangedAt(moved); }))
        return Removal::Changed;
    step("removed");
    return Removal::Removed;
}

// What killed programs leave, once the hold is this program's: a hold moved
// aside by a remover no longer at work (nobody keeps it locked, and its
// remover's mark is gone or ended), the marks of removers of this computer
// that have ended, and probes of the folder's clock.
void DatabaseHold::removeLeftovers() {
    bool marksSeen = false;
    std::error_code error;
    for (fs::directory_iterator entry(root, error), end; !error && entry != end;
         entry.increment(error)) {
        marksSeen =
            marksSeen || entry->path().filename().string().starts_with(RemovalTurn::kMarkName);
        if (startsWith(entry->path(), FolderClock::kProbeName)) {
            ::unlink(entry->path().c_str());
            continue;
        }
        if (!startsWith(entry->path(), RemovalTurn::kMovedName)) continue;
        const HoldFile left(entry->path());
        if (left.kind() != HoldFile::Kind::Missing && !left.lockedElsewhere() &&
            !RemovalTurn::markOfMovedAtWork(left.path(), clock.now()) && left.stillNamed())
            ::unlink(left.path().c_str());
    }
    // The folder holds every study's files: it is read again only when
    // there are marks to judge.
    if (marksSeen) RemovalTurn::lookAtMarks(root);
}

bool DatabaseHold::confirmedByUser(const HoldFile& found) const {
    return std::find(confirmed.begin(), confirmed.end(), found.text()) != confirmed.end();
}

void DatabaseHold::heldBy(const HoldOwner& owner) {
    holder = owner;
    holderAge.reset();
    current = State::HeldByRunningProgram;
}

// Another computer's hold or mark, asked about with its age. A hold written
// moments ago on the folder's clock is of a program that has just started:
// in use, and nobody is asked about it.
void DatabaseHold::heldOnAnotherMachine(std::unique_ptr<HoldFile> found) {
    holder = found->owner();
    holderAge = clock.ageOf(found->modified());
    if (found->path() == file() && holderAge && *holderAge < kFreshHoldAge) {
        current = State::HeldByRunningProgram;
        return;
    }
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
    const std::string since = formatDateTime(
        settings.longDateFormat + " " + settings.shortTimeFormat, holder.sinceLocal());
    if (!holderAge) return since;
    // Clocks of two computers may differ: how long ago counts on the folder's.
    return fillPrintfTemplate(translate("%s (hace %s, según el reloj de la carpeta)"),
                              {since, elapsedText(*holderAge)});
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
    if (current == State::Unreadable && unreadable->unfinished() && unreadableFile() != file())
        return fillPrintfTemplate(
            translate("La marca que deja un programa mientras retoma la reserva de la base de "
                      "estudios\n%s\nestá vacía o a medio escribir: ese programa se detuvo "
                      "mientras la escribía, o todavía la está escribiendo. En esta carpeta no "
                      "se puede comprobar cuál de las dos cosas pasó.\n\n¿Está seguro de que "
                      "ningún otro programa está usando esta base de estudios? Si responde Sí, "
                      "esa marca se guarda aparte con otro nombre y este programa usa la base; "
                      "si otro programa la está usando, se pueden perder estudios."),
            {unreadableFile().string()});
    if (current == State::Unreadable && unreadable->unfinished())
        return fillPrintfTemplate(
            translate("El archivo de reserva de la base de estudios\n%s\nestá vacío o a medio "
                      "escribir: un programa que empezaba a usar la carpeta se detuvo mientras "
                      "lo escribía, o todavía lo está escribiendo. En esta carpeta no se puede "
                      "comprobar cuál de las dos cosas pasó.\n\n¿Está seguro de que ningún "
                      "otro programa está usando esta base de estudios? Si responde Sí, ese "
                      "archivo se guarda aparte con otro nombre y este programa usa la base; si "
                      "otro programa la está usando, se pueden perder estudios."),
            {unreadableFile().string()});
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

std::string DatabaseHold::failureText(const std::string& reason, int error) {
    if (error == ENOSPC || error == EDQUOT)
        return fillPrintfTemplate(
            translate("No se puede reservar la base de estudios para este programa porque la "
                      "unidad que la contiene está llena:\n%s\n\nLibere espacio en esa unidad "
                      "y vuelva a iniciar el programa. Este programa se cerrará."),
            {reason});
    const bool theFolder = error == EACCES || error == EPERM || error == EROFS || error == ENOENT ||
                           error == ENOTDIR || error == ELOOP;
    if (theFolder)
        return fillPrintfTemplate(
            translate("No se puede reservar la base de estudios para este programa:\n%s\n\nSin "
                      "esa reserva otro programa podría usar la misma base al mismo tiempo. "
                      "Compruebe que la carpeta existe y se puede escribir. Este programa se "
                      "cerrará."),
            {reason});
    return fillPrintfTemplate(
        translate("No se puede reservar la base de estudios para este programa:\n%s\n\nSin "
                  "esa reserva otro programa podría usar la misma base al mismo tiempo. Este "
                  "programa se cerrará."),
        {reason});
}

}  // namespace platform
