// Writes a PNG of what a person sees about a study database folder this
// program holds no more, in the language of the user's locale: the notice
// of a start that waits for another program's hold, the one box of a road
// that met the loss at a write or at a dialog, the one box of a program that
// found it idle, as each case tells them; the notice of a write that waits
// for a folder not yet known to answer, that does not answer, answers
// slowly or is in use by another program (and, inside a window, offering
// Cancelar once the wait has lasted a few seconds, and beside the percent
// of an archive's save), the start's window with a wait's notice inside,
// the box of a save whose wait the user cancelled, and the warning of what
// a study closed could not save. Run under Xvfb.
// Usage: lost_folder_screens <out folder>
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "ScreenTool.h"
#include "app/dialogs/TArchiveProgress.h"
#include "app/dialogs/WriteFailureText.h"
#include "app/shell/THoldWaitNotice.h"
#include "app/shell/TStartWindow.h"
#include "app/shell/UnsavedWorkNotice.h"
#include "platform/door/HeldFolders.h"
#include "platform/end/UnsavedWork.h"
#include "platform/qt/loss/ScopedOpenStudies.h"
#include "platform/qt/windows/EFolderLostWhileWaiting.h"
#include "platform/qt/windows/IUserPrompt.h"
#include "platform/qtcore/LocaleLanguage.h"
#include "platform/refusals/FolderLossText.h"
#include "platform/text/PrintfTemplate.h"
#include "platform/text/Translation.h"

namespace {

namespace fs = std::filesystem;
using platform::FolderLoss;

const fs::path kFolder = "/media/usb0/Ravudu/ReridavoZuvoru";

// The box is photographed and closed as soon as it is up.
void photographedBox(const ScreenTool& tool, const std::string& text, const std::string& name,
                     const std::function<void()>& show = {}) {
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&tool, &look, &name] {
        QWidget* box = QApplication::activeModalWidget();
        if (box == nullptr || !box->isVisible()) return;
        look.stop();
        tool.save(*box, name + ".png");
        box->close();
    });
    look.start(50);
    if (show)
        show();
    else
        platform::userPrompt().error(text);
}

void waitNotice(const ScreenTool& tool, const std::string& text, const std::string& name) {
    THoldWaitNotice notice(false);
    notice.show(text);
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && qobject_cast<QLabel*>(window) != nullptr)
            tool.save(*window, name + ".png");
    notice.end();
}

// The notice of a wait on the window's thread, inside the window in front,
// once it has been up long enough to offer Cancelar.
void waitNoticeOfferingCancel(const ScreenTool& tool, const std::string& text,
                              const std::string& name, bool archiving = false) {
    QWidget window;
    // The study organizer's size, where an archive is saved.
    window.resize(archiving ? QSize(620, 420) : QSize(640, 360));
    window.show();
    QApplication::processEvents();
    std::optional<TArchiveProgress> progress;
    if (archiving) {
        progress.emplace(window, platform::translate("Guardando estudio en archivo..."));
        progress->archiveProgress(37);
    }
    THoldWaitNotice notice(false);
    notice.offerCancel([] {});
    const auto until = std::chrono::steady_clock::now() + THoldWaitNotice::kOfferCancelAfter;
    do {
        notice.paint(text);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } while (std::chrono::steady_clock::now() < until);
    notice.paint(text);
    tool.save(window, name + ".png");
    notice.end();
}

// The start's window, up since the start's first second, with the notice
// of a wait for the folder inside.
void startWindow(const ScreenTool& tool, const std::string& text, const std::string& name) {
    TStartWindow start(false, std::chrono::milliseconds(0));
    start.passed();
    QApplication::processEvents();
    THoldWaitNotice notice(false);
    notice.show(text, start.shown());
    QApplication::processEvents();
    if (QWidget* window = start.shown()) tool.save(*window, name + ".png");
    notice.end();
}

// What a study closed while its folder did not answer could not save.
void unsavedOnClosing(const ScreenTool& tool) {
    const platform::unsavedWork::Keeping keeping;
    platform::unsavedWork::keep(
        "bench",
        fillPrintfTemplate(platform::translate("las clases de latidos (%s)"), {"00000012.class"}),
        std::make_exception_ptr(platform::EFolderUnreachable(kFolder)));
    photographedBox(tool, "", "8-unsaved-on-closing", [] { unsavedWorkNotice::tell(); });
}

// Changes of open studies that the loss leaves unsaved.
std::vector<std::string> unsavedChanges(bool studiesOpen) {
    if (!studiesOpen) return {};
    return {
        fillPrintfTemplate(platform::translate("las clases de latidos (%s)"), {"00000012.class"}),
        fillPrintfTemplate(platform::translate("los eventos (%s)"), {"00000012.events"})};
}

// A road's box, with study windows open or not.
std::string roadText(FolderLoss loss, writeFailure::Road road, bool studiesOpen) {
    const platform::ScopedOpenStudies studies(
        [studiesOpen] { return unsavedChanges(studiesOpen); });
    return writeFailure::text(platform::EFolderNotHeld(kFolder, loss), road, {});
}

}  // namespace

int main(int argc, char** argv) {
    const ScreenTool tool(argc, argv);
    platform::applyLocaleLanguage();
    waitNotice(tool,
               fillPrintfTemplate(
                   platform::translate("La base de estudios de la carpeta\n%s\nestá reservada por "
                                       "un programa de otro equipo. Se está comprobando si ese "
                                       "programa sigue trabajando: espere un momento."),
                   {kFolder.string()}),
               "1-hold-wait");
    photographedBox(tool, roadText(FolderLoss::Gone, writeFailure::Road::NewStudy, false),
                    "2-road-gone");
    photographedBox(tool, roadText(FolderLoss::Replaced, writeFailure::Road::StudyEdit, true),
                    "3-road-replaced-studies-open");
    namespace text = platform::folderLossText;
    photographedBox(tool, text::whileIdle(kFolder, FolderLoss::Gone, {}), "4-idle-gone");
    photographedBox(tool, text::whileIdle(kFolder, FolderLoss::TakenOver, unsavedChanges(true)),
                    "5-idle-taken-over-studies-open");
    photographedBox(tool,
                    writeFailure::text(platform::EFolderLostWhileWaiting(kFolder, FolderLoss::Gone),
                                       writeFailure::Road::NewStudy, {}),
                    "6-dialog-closed-gone");
    waitNotice(tool, text::notAnswering(kFolder) + "\n\n" + text::inputNotTaken(),
               "7-not-answering");
    waitNotice(tool, text::waitedFor(kFolder) + "\n\n" + text::inputNotTaken(), "15-waited-for");
    waitNoticeOfferingCancel(tool, text::waitedFor(kFolder), "16-waited-for-cancel");
    waitNotice(tool, text::answeringSlowly(kFolder) + "\n\n" + text::inputNotTaken(),
               "9-answering-slowly");
    waitNotice(tool, text::inUse(kFolder) + "\n\n" + text::inputNotTaken(), "10-in-use");
    waitNoticeOfferingCancel(tool, text::notAnswering(kFolder), "11-not-answering-cancel");
    photographedBox(tool,
                    writeFailure::text(platform::EFolderUnreachable(kFolder, {}, true),
                                       writeFailure::Road::StudyEdit, {}),
                    "12-cancelled");
    waitNoticeOfferingCancel(tool, text::answeringSlowly(kFolder), "13-archive-percent-notice",
                             true);
    startWindow(tool, text::waitedFor(kFolder), "14-start-window");
    unsavedOnClosing(tool);
    return 0;
}
