#include "app/shell/TProgramEnding.h"

#include <QApplication>
#include <QWidget>

#include "app/shell/TMainForm.h"
#include "app/shell/TSingleInstance.h"
#include "platform/door/WriteOperation.h"
#include "platform/qt/wait/ServedWait.h"
#include "platform/qt/windows/IUserPrompt.h"

TProgramEnding::TProgramEnding(TMainForm& window, TSingleInstance& instance)
    : window(window), instance(instance), saveFirst([this] { askedBySignal(); }) {}

// Prompts end here already: a road the signal stops (WriteOperation.h)
// shows no box on its way back to the window's event loop.
void TProgramEnding::askedBySignal() {
    instance.markEnding();
    platform::endPrompts();
    // The call holds the window only: it is dropped with it. A wait the
    // signal ended is over before it runs, never inside it.
    platform::ServedWait::afterWaits(window, [&ending = window] { endOnWindowsThread(ending); });
}

void TProgramEnding::hideWindows() {
    for (QWidget* shown : QApplication::topLevelWidgets()) shown->hide();
}

// What was typed goes into the studies before the windows hide, since a
// page that hides asks about it; the saves are an operation of their own
// wherever the signal found the window's thread (inside a road it stopped).
void TProgramEnding::endOnWindowsThread(TMainForm& window) {
    platform::endPrompts();
    window.keepTypedWork();
    hideWindows();
    {
        const platform::heldFolders::SeparateWriteOperation saves;
        window.saveBeforeEnding();
    }
    platform::EndSignals::saved();
}
