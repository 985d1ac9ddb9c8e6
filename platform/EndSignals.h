#pragma once

#include <signal.h>

#include <array>
#include <thread>

namespace platform {

// SIGTERM, SIGHUP and SIGINT (a logout, a shutdown, Ctrl+C) end the process
// as a close with no one to answer would: nothing more is saved, every
// database folder it holds is let go at once (heldFolders::letGoAll), and
// then it dies of the signal, so that whoever started it sees why it ended.
//
// The handler only writes the signal's number to a pipe; a thread of this
// object reads it and does the rest. The first signal is the one the
// process dies of: any other that comes while the holds are let go waits
// for nothing and changes nothing. A signal before any hold is taken lets
// go of nothing and still ends the process. No signal is ever blocked, so
// the programs this process starts (a mail client, a print dialog) inherit
// no blocked mask; a child forked and not yet running its own program dies
// of a signal as it would have without this object. A signal the process
// was started with ignored (nohup) stays ignored.
//
// One object at a time per process; made before the first hold is taken.
class EndSignals {
public:
    EndSignals();
    // The signals' earlier dispositions come back.
    ~EndSignals();
    EndSignals(const EndSignals&) = delete;
    EndSignals& operator=(const EndSignals&) = delete;

private:
    static constexpr std::array<int, 3> kSignals{SIGTERM, SIGHUP, SIGINT};

    void watch();

    std::array<struct sigaction, kSignals.size()> earlier{};
    std::thread watcher;
};

}  // namespace platform
