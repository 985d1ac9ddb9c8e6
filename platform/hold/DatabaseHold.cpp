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

#include "platform/Errors.h"
#include "platform/Log.h"
#include "platform/door/HeldFolders.h"
#include "platform/door/WriteChecks.h"
#include "platform/door/WriteOperation.h"
#include "platform/end/BoundedEnd.h"
#include "platform/failures/DriveFull.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/DamagedFileAside.h"
#include "platform/hold/HoldCreation.h"
#include "platform/hold/HoldMoves.h"
#include "platform/hold/HoldNames.h"
#include "platform/hold/HoldPace.h"
#include "platform/hold/HoldSteps.h"
#include "platform/hold/RemovalTurn.h"
#include "platform/hold/StartCalls.h"
#include "platform/hold/StartDriveWatch.h"
#include "platform/numbers/Formatting.h"
#include "platform/numbers/NumberText.h"
#include "platform/text/PrintfTemplate.h"
#include "platform/text/Translation.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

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

// Two programs the user answered Yes may set one file aside at once: the
// one that finds it gone has nothing left to do. A file that changed since
// it was asked about (a writer held up that went on) or that another
// process locks meanwhile is in use and stays: the caller looks again. One
// whose bytes changed between that look and the move is put back, so that
// its writer, which checks its name once it has written, and this program
// never both hold the folder.
void moveAside(const HoldFile& entry) {
    const bool asAsked = entry.isOpen() ? entry.unchanged() : entry.stillNamed();
    if (!asAsked || entry.tryLockExclusive() == HoldFile::Lock::Busy) return;
    heldFolders::refuseOnceEnded(entry.path().parent_path());
    fs::path aside;
    try {
        aside = moveDamagedFileAside(entry.path());
    } catch (const EHolterError&) {
        if (entry.stillNamed()) throw;
        return;
    }
    if (entry.isOpen() && !entry.unchangedAt(aside)) {
        holdMoves::putBack(aside, entry.path());
        return;
    }
    logWarning("platform",
               "unreadable hold file " + entry.path().string() + " kept as " + aside.string());
}

// The user's Yes says that no program uses the folder: it covers an
// unreadable removal mark found on the way too. The hold file is moved only
// in the remover's turn, so that two programs answered Yes never move each
// other's new hold; a mark's name is never taken again.
void setAside(const fs::path& root, const HoldFile& unreadable) {
    if (unreadable.path() != root / DatabaseHold::kFileName) return moveAside(unreadable);
    for (int attempt = 0; attempt < 2; ++attempt) {
        RemovalTurn turn(root);
        if (turn.mine()) return moveAside(unreadable);
        const std::unique_ptr<HoldFile>& mark = turn.marksOfOthers().unreadable;
        if (!mark) return;
        moveAside(*mark);
    }
}

// "a moment", "<n> seconds", minutes, hours or days: how long ago.
std::string elapsedText(std::chrono::milliseconds age) {
    const long long seconds = std::chrono::duration_cast<std::chrono::seconds>(age).count();
    if (seconds < 2) return translate("un momento");
    const auto count = [](const char* unit, long long value) {
        return fillPrintfTemplate(translate(unit), {formatInt(static_cast<int>(value))});
    };
    if (seconds < 120) return count("%s segundos", seconds);
    if (seconds < 120 * 60) return count("%s minutos", seconds / 60);
    if (seconds < 48 * 3600) return count("%s horas", seconds / 3600);
    return count("%s días", std::min<long long>(seconds / 86400, 1'000'000'000));
}

// The questions about a file that cannot be read, by [a removal mark][left
// unfinished]; each names the file.
constexpr const char* kUnreadableQuestions[2][2] = {
    {"El archivo\n%s\ncon el que un programa indica que usa esta base de estudios no se puede "
     "leer, así que no se puede saber si otro programa sigue usando la carpeta.\n\n¿Está seguro de "
     "que ningún otro "
     "programa está usando esta base de estudios? Si responde Sí, ese archivo se guarda aparte "
     "con otro nombre y este programa usa la base; si otro programa la está usando, se pueden "
     "perder estudios.",
     "El archivo\n%s\ncon el que un programa indica que usa esta base de estudios está vacío o "
     "a medio escribir: un programa que empezaba a usar la carpeta se detuvo mientras lo escribía, "
     "o todavía lo está "
     "escribiendo. En esta carpeta no se puede comprobar cuál de las dos cosas pasó.\n\n¿Está "
     "seguro de que ningún otro programa está usando esta base de estudios? Si responde Sí, ese "
     "archivo se guarda aparte con otro nombre y este programa usa la base; si otro programa la "
     "está usando, se pueden perder estudios."},
    {"La marca que deja un programa mientras retoma la reserva de la base de estudios\n%s\nno "
     "se puede leer, así que no se puede saber si ese programa sigue trabajando en la "
     "carpeta.\n\n¿Está seguro de que ningún otro programa está usando esta base de estudios? "
     "Si responde Sí, esa marca se guarda aparte con otro nombre y este programa usa la base; si "
     "otro programa la está usando, se pueden perder estudios.",
     "La marca que deja un programa mientras retoma la reserva de la base de estudios\n%s\nestá "
     "vacía o a medio escribir: ese programa se detuvo mientras la escribía, o todavía la está "
     "escribiendo. En esta carpeta no se puede comprobar cuál de las dos cosas pasó.\n\n¿Está "
     "seguro de que ningún otro programa está usando esta base de estudios? Si responde Sí, esa "
     "marca se guarda aparte con otro nombre y este programa usa la base; si otro programa la "
     "está usando, se pueden perder estudios."},
};

// How the watch of another computer's hold saw it: renewed, replaced or
// gone or locked (Changed), the same hold unrenewed, or a read that tells
// nothing (cut short, or a file being written).
enum class Seen { Renewed, Changed, Same, Nothing };

// What killed programs leave, once the hold is this program's: a hold moved
// aside by a remover no longer at work (nobody keeps it locked, and its
// remover's mark is gone or ended), the marks of removers that have ended
// (of this computer, another computer's old ones, and those left
// unfinished), and probes of the folder's clock.
void removeLeftoversIn(const fs::path& root, FolderClock& clock) {
    bool marksSeen = false;
    std::error_code error;
    for (fs::directory_iterator entry(root, error), end; !error && entry != end;
         entry.increment(error)) {
        heldFolders::refuseOnceEnded(root);
        const std::string name = entry->path().filename().string();
        marksSeen = marksSeen || HoldNames::isOf(HoldNames::kMark, name);
        if (HoldNames::isOf(HoldNames::kProbe, name)) {
            ::unlink(entry->path().c_str());
            continue;
        }
        if (!HoldNames::isOf(HoldNames::kMoved, name)) continue;
        const HoldFile left(entry->path());
        if (left.kind() != HoldFile::Kind::Missing && !left.lockedElsewhere() &&
            !RemovalTurn::markOfMovedAtWork(left.path(), clock.now()) && left.stillNamed())
            ::unlink(left.path().c_str());
    }
    // The folder holds every study's files: it is read again only when
    // there are marks to judge.
    if (marksSeen) RemovalTurn::lookAtMarks(root, clock.now());
}

Seen comparedWith(const HoldFile& now, const HoldOwner& first) {
    if (now.kind() == HoldFile::Kind::Missing || now.lockedElsewhere()) return Seen::Changed;
    if (now.kind() != HoldFile::Kind::Hold) return Seen::Nothing;
    if (!now.owner().sameProgram(first)) return Seen::Changed;
    return now.owner().renewal == first.renewal ? Seen::Same : Seen::Renewed;
}

}  // namespace

DatabaseHold::DatabaseHold(fs::path folder, std::chrono::milliseconds waitLimit,
                           std::function<void(Waiting)> waiting)
    : root(std::move(folder)), waitLimit(waitLimit), waiting(std::move(waiting)), clock(root) {
    const std::optional<int> missing = startCalls::make(
        [root = root] {
            struct stat entry {};
            return ::stat(root.c_str(), &entry) != 0 ? errno : S_ISDIR(entry.st_mode) ? 0 : ENOTDIR;
        },
        forAnswer());
    if (!missing) {
        unanswered();
        return;
    }
    if (*missing != 0) failAt(root, ESystemCallError("", "stat", *missing));
    take();
}

// Lets go only of a hold still this program's own: its descriptor keeps its
// lock on the file while it is moved, so that nobody takes the moved file
// for a leftover meanwhile.
DatabaseHold::~DatabaseHold() {
    if (!own) return;
    // Let go while still in the registry: a write meanwhile is refused, not
    // let through unchecked.
    renewal.reset();
    own->letGo();
    heldFolders::remove(root);
}

const fs::path& DatabaseHold::unreadableFile() const {
    static const fs::path none;
    return verdict.state == State::Unreadable ? verdict.asked->path() : none;
}

void DatabaseHold::onStep(std::function<void(std::string_view step)> hook) {
    holdSteps::onStep(std::move(hook));
}

startCalls::Waiting DatabaseHold::forAnswer() const {
    return [this](heldFolders::FolderWait wait) {
        if (waiting)
            waiting(wait == heldFolders::FolderWait::Slow      ? Waiting::ForSlowAnswer
                    : wait == heldFolders::FolderWait::Pending ? Waiting::ForPendingAnswer
                                                               : Waiting::ForAnswer);
    };
}

DatabaseHold::Look DatabaseHold::unanswered() {
    verdict = {};
    verdict.state = stopped().value_or(State::Unreachable);
    if (verdict.state == State::DriveGone) verdict.drive = *StartDriveWatch::goneDrive();
    return {Look::Next::Done};
}

bool DatabaseHold::cancelled() { return heldFolders::WriteOperation::cancelled(); }

// A cancel comes first: the user who gave the start up is told so, even
// where the drive went meanwhile.
std::optional<DatabaseHold::State> DatabaseHold::stopped() {
    if (cancelled()) return State::Cancelled;
    if (StartDriveWatch::goneDrive()) return State::DriveGone;
    return std::nullopt;
}

void DatabaseHold::giveUp() { letGoHeld(); }

void DatabaseHold::take() {
    try {
        lookUntilDone();
    } catch (const ESystemCallError& error) {
        failAt(root, error);
    }
}

bool DatabaseHold::stillHeld() const { return own && !own->loss(); }

// Looks again whenever what was read changed meanwhile; a program at work
// on the folder is waited for until the limit. A watched hold that changed
// (let go, taken back by another) starts the look afresh, with its whole
// wait: the watch alone may outlast the limit.
void DatabaseHold::lookUntilDone() {
    auto deadline = std::chrono::steady_clock::now() + waitLimit;
    for (;;) {
        Look look = lookOnce();
        if (look.next == Look::Next::Watch) {
            look = watchForRenewal(std::move(look.found));
            if (look.next == Look::Next::Again) {
                deadline = std::chrono::steady_clock::now() + waitLimit;
                continue;
            }
        }
        if (look.next == Look::Next::Done) return;
        if (look.next == Look::Next::Again) continue;
        if (std::chrono::steady_clock::now() >= deadline)
            return look.next == Look::Next::Changed ? endChanging() : endWait(look);
        if (look.next == Look::Next::Wait) {
            if (waiting) waiting(look.waitingFor);
            if (cancelled()) return (void)unanswered();
            pauseBriefly();
        }
    }
}

DatabaseHold::Look DatabaseHold::lookOnce() {
    switch (create()) {
        case Creation::Held:
            if (!removeLeftovers()) return letGoHeld();
            verdict = {};
            verdict.state = State::Taken;
            return {Look::Next::Done};
        case Creation::Unanswered:
            return unanswered();
        case Creation::Again:
            break;
    }
    std::optional<FirstRead> read = readHold();
    if (!read) return unanswered();
    Found found = std::move(read->found);
    if (found->kind() == HoldFile::Kind::Missing) return {Look::Next::Changed};
    if (read->locked) return lockedByAnother(std::move(found));
    if (found->unfinished()) return unfinishedHold(std::move(found));
    sighting = {};
    if (found->kind() == HoldFile::Kind::Unreadable) {
        unreadableAt(std::move(found));
        return {Look::Next::Done};
    }
    if (!read->named) return {Look::Next::Changed};
    const HoldOwner owner = found->owner();
    if (confirmedByUser(*found))
        return takeBack(std::move(found),
                        "hold of another computer taken over on the user's answer: ");
    if (!owner.onThisMachine()) return {Look::Next::Watch, Waiting::ForRenewal, std::move(found)};
    if (!owner.endedHere()) {
        heldBy(owner);
        return {Look::Next::Done};
    }
    return takeBack(std::move(found), "hold of a program no longer running taken back: ");
}

// Read where a folder that stops answering holds another thread, not the
// start.
std::optional<DatabaseHold::FirstRead> DatabaseHold::readHold() const {
    return startCalls::make(
        [file = file()] {
            FirstRead first{std::make_shared<const HoldFile>(file)};
            const HoldFile& found = *first.found;
            first.locked = found.kind() != HoldFile::Kind::Missing && found.lockedElsewhere();
            first.named =
                found.kind() == HoldFile::Kind::Hold && !first.locked && found.stillNamed();
            return first;
        },
        forAnswer());
}

DatabaseHold::Look DatabaseHold::takeBack(Found found, const std::string& what) {
    RemovalTurn::Marks others;
    switch (remove(std::move(found), others)) {
        case Removal::Removed:
            logWarning("platform", what + file().string());
            return {Look::Next::Again};
        case Removal::Changed:
            return {Look::Next::Changed};
        case Removal::Locked:
            return {Look::Next::Wait, Waiting::ForLock};
        case Removal::Busy:
            return {Look::Next::Wait, Waiting::ForProgram, std::move(others.atWork)};
        case Removal::Unreadable:
            unreadableAt(std::move(others.unreadable));
            return {Look::Next::Done};
        case Removal::Unanswered:
            return unanswered();
    }
    return {Look::Next::Changed};
}

// A hold file another process keeps locked is in use. One that names a
// program that may run (of this computer and running, or of another
// computer) refuses at once, whatever marks lie beside it; another
// computer's is named unless a program is taking it over (its mark locked
// too: NFS locks reach from one computer to another), which is then named,
// of whichever computer it is. An ended program's hold under
// a lock is being taken back, and a file that names nobody is being written
// or is locked by a process that is none of ours: in another's hands for
// now.
DatabaseHold::Look DatabaseHold::lockedByAnother(Found found) {
    sighting = {};
    const bool aHold = found->kind() == HoldFile::Kind::Hold;
    if (aHold && found->owner().onThisMachine() && !found->owner().endedHere()) {
        heldBy(found->owner());
        return {Look::Next::Done};
    }
    auto looked = startCalls::make(
        [root = root] { return RemovalTurn::lookAtMarks(root, std::nullopt); }, forAnswer());
    if (!looked) return unanswered();
    RemovalTurn::Marks marks = std::move(*looked);
    if (aHold && !found->owner().endedHere()) {
        const HoldFile* remover = marks.atWork.get();
        const bool takingOver = remover != nullptr && remover->kind() == HoldFile::Kind::Hold &&
                                remover->lockedElsewhere();
        heldBy(takingOver ? remover->owner() : found->owner());
        return {Look::Next::Done};
    }
    Found remover = std::move(marks.atWork);
    const bool atWork = remover || found->unfinished();
    return {Look::Next::Wait, atWork ? Waiting::ForProgram : Waiting::ForLock, std::move(remover)};
}

// A hold file empty or half written that nobody keeps locked: its writer is
// at work on it for a while (between its creation and its lock, or, where
// there are no locks, until its last byte), counted on the folder's clock,
// or where the file's age cannot be told there (dated ahead, no probe), on
// this start's own clock from when it first saw the file as it is. After
// that it is the leftover of a start that ended, on every disk, and is taken
// back as a dead hold is: a writer only held up finds, once it has written,
// that the name no longer names its file (create), and holds nothing.
DatabaseHold::Look DatabaseHold::unfinishedHold(Found found) {
    const auto now = std::chrono::steady_clock::now();
    if (!sighting.file || !sighting.file->sameAs(*found)) sighting = {found, now};
    if (!clockMeasured()) return unanswered();
    auto age = clock.ageOf(found->modified());
    if (!age) age = std::chrono::duration_cast<std::chrono::milliseconds>(now - sighting.since);
    if (*age <= HoldPace::current().writer) return {Look::Next::Wait, Waiting::ForProgram, found};
    sighting = {};
    return takeBack(std::move(found), "hold file left unfinished by a start that ended removed: ");
}

// Another computer's hold, whose program cannot be checked from here: it is
// read again and again for as long as a network folder may give what it
// read before, and then once more. One renewed meanwhile is in use, and
// refused at once; one that changed otherwise (let go, replaced, locked) is
// looked at again from the start; one that stays the same is asked about,
// as that last read found it.
DatabaseHold::Look DatabaseHold::watchForRenewal(Found seen) {
    const HoldPace& pace = HoldPace::current();
    const auto pause = std::clamp<std::chrono::milliseconds>(
        pace.renewal / 4, std::chrono::milliseconds(1), std::chrono::milliseconds(250));
    const auto end = std::chrono::steady_clock::now() + pace.watch;
    // Told before the first read, which a network folder may keep waiting.
    if (waiting) waiting(Waiting::ForRenewal);
    for (;;) {
        const bool over = std::chrono::steady_clock::now() >= end;
        // Each read where a folder that stops answering meanwhile holds
        // another thread: the start is told, and ends within its bound.
        auto read = startCalls::make(
            [file = file(), first = seen->owner()] {
                auto now = std::make_shared<const HoldFile>(file);
                const Seen how = comparedWith(*now, first);
                return std::make_pair(std::move(now), how);
            },
            forAnswer());
        if (!read) return unanswered();
        auto& [now, how] = *read;
        switch (how) {
            case Seen::Renewed:
                heldBy(now->owner());
                return {Look::Next::Done};
            case Seen::Changed:
                return {Look::Next::Again};
            case Seen::Same:
                if (over) {
                    heldOnAnotherMachine(std::move(now));
                    return {Look::Next::Done};
                }
                break;
            case Seen::Nothing:
                if (over) return {Look::Next::Changed};
                break;
        }
        std::this_thread::sleep_for(pause);
        if (waiting) waiting(Waiting::ForRenewal);
        if (cancelled()) return unanswered();
    }
}

// The folder is still in another's hands when the wait ends. A hold file or
// removal mark still unfinished before its writer's time is up (a wait
// shorter than that time, or a mark whose age cannot be told) is asked about
// as such. A program at work on it is named; another computer's removal
// mark that nothing keeps locked may have been left by a program that
// ended, and is asked about; a lock that no program is named for is told as
// it is.
void DatabaseHold::endWait(const Look& last) {
    const Found& found = last.found;
    if (found && found->path() == file()) return unreadableAt(found);
    // Whether it is locked now, looked at where a folder that stops
    // answering holds another thread.
    const std::optional<bool> locked =
        found ? startCalls::make([found] { return found->lockedElsewhere(); }, forAnswer())
              : std::optional<bool>(false);
    if (!locked) {
        unanswered();
        return;
    }
    if (found && found->unfinished() && !*locked) return unreadableAt(found);
    if (!found || found->kind() != HoldFile::Kind::Hold) {
        verdict = {};
        verdict.state = State::LockedElsewhere;
        verdict.locked = found ? found->path() : file();
        return;
    }
    if (!found->owner().onThisMachine() && !*locked) return heldOnAnotherMachine(found);
    heldBy(found->owner());
}

// The hold kept changing until the wait ended (takings back of others held
// up): the program that holds the folder by then is named.
void DatabaseHold::endChanging() {
    const std::optional<FirstRead> read = readHold();
    if (!read) {
        unanswered();
        return;
    }
    const HoldFile& now = *read->found;
    if (now.kind() != HoldFile::Kind::Hold || (now.owner().endedHere() && !read->locked))
        throw EHolterError(root.string() + ": the hold file keeps changing");
    heldBy(now.owner());
}

// The lock is taken before the file appears under its name, or before any
// byte is written where it is written in place. A lock that stays busy
// there is a remover's that takes the file away: nothing is written, and
// the caller looks again. A hold just made is confirmed as any hold is
// before the folder is used: of two programs that both took one dead hold
// where nothing is exclusive (a network folder without locks), the one
// whose text the name does not give looks again. One that gives no answer
// within the bound is never judged as another's file: the start ends, and
// lets go of it (removed only where a look finds it its own).
DatabaseHold::Creation DatabaseHold::create() {
    heldFolders::refuseOnceEnded(root);
    HoldOwner ownText = HoldOwner::ofThisProcess();
    ownText.renewal = 0;
    // Made where a folder that stops answering cannot hold the start: one
    // that gives no answer within the bound is told as a folder out of
    // reach, as a confirmation that gives none is. The creation and the
    // confirmation share the one bound.
    const heldFolders::WriteOperation operation;
    const std::optional<int> created = holdCreation::makeWithin(
        file(), ownText,
        [file = file()](int made) {
            const bool underItsName = namesOpenFile(file, made);
            if (underItsName) holdSteps::reach("created");
            const HoldFile::Lock lock = HoldFile::lockSoon(made);
            if (lock == HoldFile::Lock::Busy) return false;
            if (lock == HoldFile::Lock::Unsupported)
                logWarning("platform", "hold not locked, the file system refuses flock");
            if (underItsName) holdSteps::reach("created and locked");
            return true;
        },
        forAnswer());
    if (!created) return Creation::Unanswered;
    const int fd = *created;
    if (fd < 0) return Creation::Again;
    // Its drive watched as the start watched it (the folder's real mount).
    auto made = std::make_shared<OwnHold>(file(), fd, std::move(ownText), StartDriveWatch::drive());
    if (!made->confirm()) {
        if (made->loss()) return Creation::Again;
        letGoUnanswered(std::move(made), {});
        return Creation::Unanswered;
    }
    // The file system it is on, looked at on the calls' thread too.
    const auto disk =
        startCalls::make([root = root] { return heldFolders::diskOf(root); }, forAnswer());
    if (!disk) {
        letGoUnanswered(std::move(made), {});
        return Creation::Unanswered;
    }
    own = std::move(made);
    // Registered at once: a process ended by a signal lets go of it from now.
    // A signal that came before is not let go of: the start goes no further,
    // and this computer's next start takes back what it leaves.
    heldFolders::add(root, own, *disk);
    heldFolders::refuseOnceEnded(root);
    renewal = std::make_unique<HoldRenewal>(own, HoldPace::current().renewal);
    return Creation::Held;
}

// Made where a folder that stops answering holds another thread, never the
// start. A removal given up goes on there when the folder answers: it
// removes only the dead hold it judged, and what it leaves (its mark, the
// hold moved aside) is an ended program's of this computer once this one
// ends, removed by the next holder; while this program runs, its mark is of
// a running program, which the next start here waits for until it is gone.
DatabaseHold::Removal DatabaseHold::remove(Found found, RemovalTurn::Marks& others) {
    auto made = startCalls::make(
        [root = root, found = std::move(found)] { return removeInTurn(root, *found); },
        forAnswer());
    if (!made) return Removal::Unanswered;
    others = std::move(made->second);
    return made->first;
}

// The let-go of a hold just made looks at a folder that gave no answer: the
// start waits for it a moment only (the renewal's end, which waits for a
// renewal's write, with it). Left behind, the hold names an ended program
// of this computer once this one ends, taken back by the next start here.
void DatabaseHold::letGoUnanswered(std::shared_ptr<OwnHold> made,
                                   std::shared_ptr<HoldRenewal> renewing) {
    boundedEnd::runWithin(
        [held = std::move(made), renewing = std::move(renewing)]() mutable {
            renewing.reset();
            held->letGo();
            held.reset();
        },
        kLetGoWait);
}

// In the remover's turn, under the exclusive lock where the file system has
// one, and only while the name still names the file read with the same
// bytes: what is removed is what was judged.
std::pair<DatabaseHold::Removal, RemovalTurn::Marks> DatabaseHold::removeInTurn(
    const fs::path& root, const HoldFile& found) {
    RemovalTurn turn(root);
    if (!turn.mine()) {
        RemovalTurn::Marks others = std::move(turn.marksOfOthers());
        const Removal why = others.unreadable ? Removal::Unreadable
                            : others.atWork   ? Removal::Busy
                                              : Removal::Changed;
        return {why, std::move(others)};
    }
    holdSteps::reach("marked");
    if (HoldFile::lockSoon(found.descriptor()) == HoldFile::Lock::Busy)
        return {Removal::Locked, RemovalTurn::Marks{}};
    if (!found.unchanged()) return {Removal::Changed, RemovalTurn::Marks{}};
    holdSteps::reach("locked");
    // Once writes have ended (a signal) nothing more is moved or removed; a
    // file moved already stays where it is, for the next holder to remove.
    heldFolders::refuseOnceEnded(root);
    if (!holdMoves::removeIfMeant(root / kFileName, turn.movedPath(),
                                  [&root, &found](const fs::path& moved) {
                                      heldFolders::refuseOnceEnded(root);
                                      return found.unchangedAt(moved);
                                  }))
        return {Removal::Changed, RemovalTurn::Marks{}};
    holdSteps::reach("removed");
    return {Removal::Removed, RemovalTurn::Marks{}};
}

// A listing given up goes on where it was made once the folder answers: it
// removes only what it judged left by ended programs, and what it leaves
// undone the next holder removes. The folder's clock is measured there,
// on the listing's thread, only when a leftover is to be judged by its
// age (FolderClock::now): most starts find none and make no probe.
bool DatabaseHold::removeLeftovers() {
    return startCalls::make(
               [root = root, clock = clock]() mutable {
                   removeLeftoversIn(root, clock);
                   return true;
               },
               forAnswer())
        .has_value();
}

// The leftovers once held gave no answer: the start lets go of the hold it
// took, as of a hold just made that gives none.
DatabaseHold::Look DatabaseHold::letGoHeld() {
    letGoUnanswered(std::move(own), std::shared_ptr<HoldRenewal>(std::move(renewal)));
    heldFolders::remove(root);
    return unanswered();
}

// The folder's clock is measured with a probe made there, on a thread of its
// own: a probe given up removes itself once made, and one a program ended
// before it could is a leftover the next holder removes.
bool DatabaseHold::clockMeasured() {
    if (clock.measured()) return true;
    const auto difference =
        startCalls::make([root = root] { return FolderClock::measure(root); }, forAnswer());
    if (!difference) return false;
    clock.measuredAs(*difference);
    return true;
}

bool DatabaseHold::confirmedByUser(const HoldFile& found) const {
    return std::find(confirmed.begin(), confirmed.end(), found.text()) != confirmed.end();
}

void DatabaseHold::heldBy(const HoldOwner& owner) {
    verdict = {};
    verdict.holder = owner;
}

// Another computer's hold or mark, asked about with its age.
void DatabaseHold::heldOnAnotherMachine(Found found) {
    if (!clockMeasured()) {
        unanswered();
        return;
    }
    verdict = {};
    verdict.state = State::HeldOnAnotherMachine;
    verdict.holder = found->owner();
    verdict.age = clock.ageOf(found->modified());
    verdict.asked = std::move(found);
}

void DatabaseHold::unreadableAt(Found entry) {
    verdict = {};
    verdict.state = State::Unreadable;
    verdict.asked = std::move(entry);
}

bool DatabaseHold::takeOver() {
    if (verdict.state == State::Unreadable) {
        if (!setUnreadableAside()) {
            unanswered();
            return false;
        }
    } else if (verdict.state == State::HeldOnAnotherMachine) {
        const Found asked = verdict.asked;
        confirmed.push_back(asked->text());
        heldFolders::refuseOnceEnded(root);
        // Another computer's removal mark goes by its name, which is never
        // used twice: one removed late removes that mark only.
        if (asked->path() != file() &&
            !startCalls::make(
                [asked] {
                    heldFolders::refuseOnceEnded(asked->path().parent_path());
                    if (asked->unchanged()) ::unlink(asked->path().c_str());
                    return true;
                },
                forAnswer())) {
            unanswered();
            return false;
        }
    } else {
        return taken();
    }
    take();
    return taken();
}

// Set aside on the calls' thread: one given up goes on once the folder
// answers, and moves only the file asked about, still as it was asked about;
// the file set aside and its mark are then an ended program's leftovers.
bool DatabaseHold::setUnreadableAside() {
    return startCalls::make(
               [root = root, asked = verdict.asked] {
                   setAside(root, *asked);
                   return true;
               },
               forAnswer())
        .has_value();
}

std::string DatabaseHold::sinceText(bool withAge) const {
    const FormatSettings& settings = formatSettings();
    // The long date: a two-digit year or a day and month in either order
    // would be easy to misread.
    const std::string since = formatDateTime(
        settings.longDateFormat + " " + settings.shortTimeFormat, verdict.holder.sinceLocal());
    if (!withAge || !verdict.age) return since;
    // Clocks of two computers may differ: how long ago counts on the folder's.
    return fillPrintfTemplate(translate("%s (hace %s, según el reloj de la carpeta)"),
                              {since, elapsedText(*verdict.age)});
}

// A file that names no program is named itself: no program is made up for it.
std::string DatabaseHold::refusalText() const {
    if (verdict.state == State::Unreadable)
        return fillPrintfTemplate(
            translate("No se puede saber si otro programa está usando la base de estudios de la "
                      "carpeta\n%s\nporque\n%s\nno nombra a ningún programa: no se puede leer, o "
                      "está vacío o a medio escribir.\n\nUna base de estudios sólo puede usarla un "
                      "programa a la vez. Este programa se cerrará."),
            {root.string(), unreadableFile().string()});
    if (verdict.state == State::Unreachable) return unreachableText(root);
    if (verdict.state == State::Cancelled) return cancelledText(root);
    if (verdict.state == State::DriveGone) return driveGoneText(root, verdict.drive);
    if (verdict.state == State::LockedElsewhere)
        return fillPrintfTemplate(
            translate("Otro proceso mantiene bloqueado el archivo\n%s\ncon el que un programa "
                      "indica que usa esta base de estudios, así que la base está en uso.\n\nUna "
                      "base de estudios sólo "
                      "puede usarla un programa a la vez. Este programa se cerrará."),
            {verdict.locked.string()});
    return fillPrintfTemplate(
        translate("Reridavo Zuvoru ya está usando la base de estudios de la carpeta\n%s\nen el "
                  "equipo %s (usuario %s) desde el %s.\n\nUna base de estudios sólo puede "
                  "usarla un programa a la vez. Este programa se cerrará."),
        {root.string(), orUnknown(verdict.holder.host), orUnknown(verdict.holder.user),
         sinceText(true)});
}

// A hold that renews itself and was not renewed while this start watched
// it says so, with how long ago it was last written on the folder's clock
// where that can be told; an earlier program's hold and a removal mark
// cannot say more than when they were written.
std::string DatabaseHold::takeOverQuestion() const {
    if (verdict.state == State::Unreadable) {
        const HoldFile& asked = *verdict.asked;
        return fillPrintfTemplate(
            translate(kUnreadableQuestions[asked.path() != file()][asked.unfinished()]),
            {asked.path().string()});
    }
    const std::string host = orUnknown(verdict.holder.host);
    const std::string user = orUnknown(verdict.holder.user);
    if (!verdict.holder.renewal)
        return fillPrintfTemplate(
            translate("La base de estudios de la carpeta\n%s\nestá reservada por Reridavo Zuvoru "
                      "del equipo %s (usuario %s) desde el %s. Desde este equipo no se puede "
                      "comprobar si ese programa sigue abierto.\n\n¿Está seguro de que Reridavo "
                      "Zuvoru está cerrado en el equipo %s? Si sigue abierto y responde Sí, se "
                      "pueden perder estudios."),
            {root.string(), host, user, sinceText(true), host});
    const std::string unrenewed =
        verdict.age ? fillPrintfTemplate(translate("desde hace %s, según el reloj de la carpeta"),
                                         {elapsedText(*verdict.age)})
                    : fillPrintfTemplate(translate("en %s de espera"),
                                         {elapsedText(HoldPace::current().watch)});
    return fillPrintfTemplate(
        translate("La base de estudios de la carpeta\n%s\nestá reservada por Reridavo Zuvoru del "
                  "equipo %s (usuario %s) desde el %s, pero ese programa no ha renovado su "
                  "reserva %s: puede estar cerrado, o detenido con su equipo.\n\n¿Está seguro de "
                  "que Reridavo Zuvoru está cerrado en el equipo %s? Si sigue abierto y responde "
                  "Sí, se pueden perder estudios."),
        {root.string(), host, user, sinceText(false), unrenewed, host});
}

std::string DatabaseHold::unreachableText(const fs::path& folder) {
    return fillPrintfTemplate(
        translate("La carpeta de la base de estudios\n%s\nno responde en este momento, así "
                  "que este programa no la abrió.\n\nVuelva a iniciar el programa en un "
                  "momento. Este programa se cerrará."),
        {folder.string()});
}

std::string DatabaseHold::cancelledText(const fs::path& folder) {
    return fillPrintfTemplate(
        translate("Ha cancelado el inicio del programa mientras se esperaba a la carpeta de la "
                  "base de estudios\n%s\n\nNo se cambió nada en ella. Este programa se cerrará."),
        {folder.string()});
}

std::string DatabaseHold::driveGoneText(const fs::path& folder, const fs::path& drive) {
    return fillPrintfTemplate(
        translate("La carpeta de la base de estudios\n%s\nestá en la unidad que se monta en %s, "
                  "y esa unidad se desconectó mientras se esperaba a la carpeta, así que este "
                  "programa no la abrió.\n\nConecte esa unidad y vuelva a iniciar el programa. "
                  "Este programa se cerrará."),
        {folder.string(), drive.string()});
}

std::string DatabaseHold::givenUpText(const fs::path& folder) {
    const std::optional<State> why = stopped();
    if (why == State::Cancelled) return cancelledText(folder);
    if (why == State::DriveGone) return driveGoneText(folder, *StartDriveWatch::goneDrive());
    return unreachableText(folder);
}

std::string DatabaseHold::failureText(const std::string& reason, int error) {
    if (isDriveFull(error))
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
