#pragma once

#include <functional>

// Long work on the window's thread that does not return to the event loop
// for a while (an archive compressed or extracted, a study read in many
// short calls of a folder that answers each at once) keeps the program's
// windows painted: it calls keepPainted between its steps, and the painter
// the program installed (platform/qt/wait/BusyPainter.h) paints the windows
// again when they were last painted long enough ago. Nothing is told about
// any folder: this is the program at work, not a wait for a folder
// (SlicedWait.h tells those). The door calls it after every call it makes
// for the window's thread (HeldCalls.h), so that work made of such calls
// needs nothing of its own. Without a painter (the tools, most tests)
// keepPainted does nothing. Thread-safe: the painter says on which thread
// it paints.
namespace platform::busyWindow {

// From now on keepPainted calls `painter` (none: nothing). It must throw
// nothing and may take its time.
void setPainter(std::function<void()> painter);

// A step of long work is done: the windows are painted if they are due.
void keepPainted() noexcept;

}  // namespace platform::busyWindow
