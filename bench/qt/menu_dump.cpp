// Prints the main window's menus and toolbar as text, to compare the command
// set before and after a change of the shell: every menu entry and toolbar
// action with its text, shortcut, tool tip, enabled and checked state and
// whether it shows an image; first with no study, then with a study window
// (empty pages) after each step of "Vista siguiente" round the view ring.
//   menu_dump [LANGUAGE] > FILE   (run offscreen, RERIDAVO_CONFIG_DIR at a scratch
//   folder, RERIDAVO_LOCALE_DIR at the built catalogues for a LANGUAGE such as "en")
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <cstdio>

#include "app/roads/TDirectStudyRun.h"
#include "app/shell/TMainForm.h"
#include "engine/analyses/TAnalysisSet.h"
#include "model/THolterStudy.h"
#include "platform/qtcore/LocaleLanguage.h"
#include "tests/support/InertDatabase.h"

namespace {

void printAction(const QAction* action, int depth) {
    const QString indent(depth * 2, QLatin1Char(' '));
    if (action->isSeparator()) {
        std::printf("%s----\n", qPrintable(indent));
        return;
    }
    std::printf("%s%s | %s | %s | %s%s%s%s\n", qPrintable(indent), qPrintable(action->text()),
                qPrintable(action->shortcut().toString()), qPrintable(action->toolTip()),
                action->isEnabled() ? "enabled" : "disabled",
                action->isCheckable() ? (action->isChecked() ? " checked" : " unchecked") : "",
                action->icon().isNull() ? "" : " image", action->isVisible() ? "" : " hidden");
    if (const QMenu* menu = action->menu())
        for (const QAction* entry : menu->actions()) printAction(entry, depth + 1);
}

void printCommands(const TMainForm& window, const char* state) {
    std::printf("== %s\n", state);
    for (const QAction* menu : window.menuBar()->actions()) printAction(menu, 0);
    std::printf("-- toolbar\n");
    for (const QAction* button : window.toolbar()->actions()) printAction(button, 1);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc > 1) platform::applyLanguage(argv[1]);
    TDirectStudyRun run;
    TMainForm window(std::make_unique<InertDatabase>(), run);
    window.show();
    window.updateActions();
    printCommands(window, "no study");
    THolterStudy study;
    study.resultsUpToDate = true;
    study.studyDateTime = "20261231120000";
    window.openStudyWindow(study, nullptr);
    window.updateActions();
    printCommands(window, "study window");
    for (int step = 1; step <= 13; ++step) {
        window.action(MainAction::ActionNextView)->trigger();
        window.updateActions();
        printCommands(window, qPrintable(QStringLiteral("next view %1").arg(step)));
    }
    window.action(MainAction::ShowReport)->trigger();
    window.updateActions();
    printCommands(window, "report");
    window.action(MainAction::FileClose)->trigger();
    QApplication::processEvents();
    return 0;
}
