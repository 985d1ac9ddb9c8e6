#include "app/shell/TProgramEnding.h"

#include <QApplication>
#include <QMetaObject>
#include <QWidget>

#include "app/shell/TMainForm.h"
#include "app/shell/TSingleInstance.h"
#include "platform/qt/IUserPrompt.h"

TProgramEnding::TProgramEnding(TMainForm& window, TSingleInstance& instance)
    : window(window), instance(instance), saveFirst([this] { askedBySignal(); }) {}

void TProgramEnding::askedBySignal() {
    instance.markEnding();
    // The call holds the window only: it is dropped with it.
    QMetaObject::invokeMethod(
        &window, [&ending = window] { endOnWindowsThread(ending); }, Qt::QueuedConnection);
}

void TProgramEnding::hideWindows() {
    for (QWidget* shown : QApplication::topLevelWidgets()) shown->hide();
}

void TProgramEnding::endOnWindowsThread(TMainForm& window) {
    platform::endPrompts();
    hideWindows();
    window.saveBeforeEnding();
    platform::EndSignals::saved();
}
