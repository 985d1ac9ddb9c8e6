#pragma once

#include "platform/end/EndSignals.h"

class TMainForm;
class TSingleInstance;

// How the program looks and what it says once it is ending. A signal
// (platform/end/EndSignals.h) marks the instance as ending at once, so that a
// start meanwhile says that this program is closing, and then, on the
// window's thread, hides every window before the saves, which a folder that
// does not answer may hold up until the process dies: nothing stays on the
// screen with buttons that do nothing, and nothing shows after (no box of a
// road whose wait the ending cut short: platform::endPrompts). What the
// user typed and did not save is kept and saved with the rest, asking
// nothing (TMainForm::keepTypedWork). The waits on the folder in progress
// at the signal end at once, and the work in progress stops at its next
// call there (platform/door/WriteOperation.h), so the window's thread comes
// here. Made once the main window is up, for its life; UI thread, but
// askedBySignal.
class TProgramEnding {
public:
    TProgramEnding(TMainForm& window, TSingleInstance& instance);
    TProgramEnding(const TProgramEnding&) = delete;
    TProgramEnding& operator=(const TProgramEnding&) = delete;

    // What a signal asks, on the thread that watches for it: the mark made
    // and prompts ended there, the rest handed to the window's thread.
    void askedBySignal();
    // Every top-level window hidden: the program is ending (a signal, or
    // Exit whose saves are done or given up).
    static void hideWindows();

private:
    // The window's part: the windows hidden, then what changed saved as
    // far as the folder takes it, and the end told it is done. This object
    // may be gone by then.
    static void endOnWindowsThread(TMainForm& window);

    TMainForm& window;
    TSingleInstance& instance;
    const platform::EndSignals::SaveFirst saveFirst;
};
