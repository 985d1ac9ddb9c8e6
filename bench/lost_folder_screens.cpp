// Writes a PNG of what a person sees about a study database folder this
// program holds no more, in the language of the user's locale: the notice
// of a start that waits for another program's hold, the box of a road that
// met the loss, and the boxes of an idle program that ends, as each case
// tells them. Run under Xvfb.
// Usage: lost_folder_screens <out folder>
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <string>

#include "CommandLine.h"
#include "app/dialogs/WriteFailureText.h"
#include "app/shell/THoldWaitNotice.h"
#include "platform/FolderLossText.h"
#include "platform/HeldFolders.h"
#include "platform/PrintfTemplate.h"
#include "platform/Translation.h"
#include "platform/qt/IUserPrompt.h"
#include "platform/qtcore/LocaleLanguage.h"

namespace {

namespace fs = std::filesystem;

const fs::path kFolder = "/media/usb0/Ravudu/ReridavoZuvoru";
fs::path outFolder;

void photograph(QWidget& widget, const std::string& name) {
    widget.grab().save(QString::fromStdString((outFolder / (name + ".png")).string()));
    std::printf("wrote %s.png\n", name.c_str());
}

// The box is photographed and closed as soon as it is up.
void photographedBox(const std::string& text, const std::string& name) {
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&look, &name] {
        QWidget* box = QApplication::activeModalWidget();
        if (box == nullptr || !box->isVisible()) return;
        look.stop();
        photograph(*box, name);
        box->close();
    });
    look.start(50);
    platform::userPrompt().error(text);
}

void waitNotice() {
    THoldWaitNotice notice(false);
    notice.show(fillPrintfTemplate(
        platform::translate("La base de estudios de la carpeta\n%s\nestá reservada por un "
                            "programa de otro equipo. Se está comprobando si ese programa sigue "
                            "trabajando: espere un momento."),
        {kFolder.string()}));
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && qobject_cast<QLabel*>(window) != nullptr)
            photograph(*window, "1-hold-wait");
    notice.end();
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QApplication app(argc, argv);
    CommandLine args(argc, argv);
    outFolder = std::string(args.take());
    fs::create_directories(outFolder);
    platform::applyLocaleLanguage();
    waitNotice();
    using platform::FolderLoss;
    const platform::EFolderNotHeld lost(kFolder, FolderLoss::Gone);
    photographedBox(writeFailure::text(lost, writeFailure::Road::NewStudy, {}), "2-road-gone");
    namespace text = platform::folderLossText;
    photographedBox(text::whileIdle(kFolder, FolderLoss::Gone, {false, false}), "3-idle-gone");
    photographedBox(text::whileIdle(kFolder, FolderLoss::TakenOver, {true, false}),
                    "4-idle-taken-over-studies-open");
    photographedBox(text::whileIdle(kFolder, FolderLoss::Replaced, {true, true}),
                    "5-idle-told-studies-open");
    return 0;
}
