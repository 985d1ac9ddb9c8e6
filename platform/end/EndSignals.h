#pragma once

#include <signal.h>

#include <array>
#include <chrono>
#include <functional>
#include <thread>

#include "platform/end/BoundedEnd.h"

namespace platform {

// SIGTERM, SIGHUP and SIGINT (a logout, a shutdown, Ctrl+C) end the process
// as a close with no one to answer would: from the moment the signal comes
// nothing more is written into a database folder (heldFolders::endWrites:
// every write there is refused, a start in progress takes no folder), every
// database folder it holds is let go (heldFolders::letGoAll), and then it
// dies of the signal, so that whoever started it sees why it ended. A
// let-go that does not finish within the limit (a disk that stopped
// answering) is abandoned: the process dies all the same, leaving the hold
// for this computer's next start to take back.
//
// The handler ends the writes and writes the signal's number to a pipe; a
// thread of this object reads it and does the rest. A second signal within
// the end's first second (a logout sends SIGTERM and SIGHUP together) asks
// for the same end, which goes on; a later one (Ctrl+C pressed again) ends
// the process at once, of that signal, whatever the first waits for,
// logging by name what the saves had not saved yet
// (unsavedWork::SavingAtTheEnd), as the end of the saves' time does. A
// signal before any hold is taken lets go of nothing and still ends the
// process. No signal is ever blocked, so
// the programs this process starts (a mail client, a print dialog) inherit
// no blocked mask; a child forked and not yet running its own program dies
// of a signal as it would have without this object. A signal the process
// was started with ignored (nohup) stays ignored.
//
// A program that holds its work in memory (its settings, the changes of
// open studies) asks, once it holds its folders, to save first (saveFirst):
// a signal then has those saves made before writes end, within half the
// limit; what they have not saved by then gets nothing more, and the let-go
// has the rest of the limit. The waits on a held folder in progress when
// the signal comes end at once (heldFolders::endWaits), refused as
// unanswered, so that a window's thread held up by a folder that does not
// answer makes the saves, which that folder then refuses as well. A start still taking its folder
// never saves first: it takes nothing.
//
// One object at a time per process; made before the first hold is taken.
class EndSignals {
public:
    // How long after the first signal another asks for the same end.
    static constexpr std::chrono::milliseconds kSameEnd{1000};

    // `letGoLimit` how long the saves and the holds are waited for before the
    // process dies; `sameEnd` as kSameEnd.
    explicit EndSignals(std::chrono::milliseconds letGoLimit = boundedEnd::kLimit,
                        std::chrono::milliseconds sameEnd = kSameEnd);
    // The signals' earlier dispositions come back.
    ~EndSignals();

    // While one lives, a signal first has the process save: `ask` is called
    // on the watching thread and has the saves made where they belong (the
    // window's thread), which call saved() once done. One at a time.
    class SaveFirst {
    public:
        explicit SaveFirst(std::function<void()> ask);
        ~SaveFirst();
        SaveFirst(const SaveFirst&) = delete;
        SaveFirst& operator=(const SaveFirst&) = delete;
    };
    // The saves a signal asked for are done. Any thread.
    static void saved();
    EndSignals(const EndSignals&) = delete;
    EndSignals& operator=(const EndSignals&) = delete;

private:
    static constexpr std::array<int, 3> kSignals{SIGTERM, SIGHUP, SIGINT};

    void watch();

    const std::chrono::milliseconds letGoLimit;
    std::array<struct sigaction, kSignals.size()> earlier{};
    std::thread watcher;
};

}  // namespace platform
