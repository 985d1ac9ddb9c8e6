/*
 * Turns the names after --screenshots into PNG files, one at a time. start() reads the folder and
 * the names and arms a timer; grabNext() takes one name, shows its screen, and a second timer
 * saves the picture and calls grabNext() for the rest until the empty list quits the application.
 * The screens share one main window and run in the order given, so each finds what the last left
 * open: "end" and the page views change nothing without an active study window, such as "study"
 * opens.
 */
#include "app/shell/TScreenshots.h"

#include <QApplication>
#include <QBuffer>
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <optional>

#include "app/dialogs/TFormOpenStudy.h"
#include "app/pages/IEcgStripPage.h"
#include "app/pages/TStudyPageRegistry.h"
#include "app/shell/StudyViewTable.h"
#include "app/shell/TAboutBox.h"
#include "app/shell/TMDIChild.h"
#include "app/shell/TMainForm.h"
#include "model/THolterDatabase.h"
#include "model/THolterStudy.h"
#include "model/TSignal.h"
#include "platform/Errors.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/FileWrites.h"
#include "platform/qt/wait/ServedWait.h"
#include "platform/qtcore/QtText.h"

namespace {

// Encoded in memory and saved through the platform's door, as every file.
void save(const QPixmap& screen, const QString& path) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QBuffer::WriteOnly);
    screen.save(&buffer, "PNG");
    try {
        // The size is passed explicitly because PNG data holds zero bytes, at which a plain C
        // string would end.
        platform::writeFileAtomically(
            qtText::toStdString(path),
            std::string_view(png.constData(), static_cast<std::size_t>(png.size())));
    } catch (const EHolterError& error) {
        // A picture that cannot be written costs one message, and the run goes on to the next
        // screen.
        std::fprintf(stderr, "%s\n", error.what());
    }
}

// The chooser as it looks when shown.
QWidget* chooserScreen(TMainForm& window) {
    TFormOpenStudy& chooser = window.chooser();
    chooser.FormShow();
    chooser.show();
    return &chooser;
}

// Walks the whole list, keeping the largest id with status 2: ids 3 and 5 with status 2 and 7 with
// status 1 give 5. With none it returns 0, which studyScreen() takes as nothing to open.
int highestProcessedStudy(THolterDatabase& database) {
    int found = 0;
    THolterDatabase::StudyData study;
    for (bool more = database.getFirstStudy(study); more; more = database.getNextStudy(study))
        if (study.status == 2 && study.id > found) found = study.id;
    return found;
}

QWidget* studyScreen(TMainForm& window) {
    window.chooser().hide();
    if (const int number = highestProcessedStudy(window.database())) window.openStudyNumber(number);
    return &window;
}

// A page of the open study window.
TScreenshots::Screen viewScreen(StudyView view) {
    return [view](TMainForm& window) -> QWidget* {
        if (TMDIChild* child = window.activeChild()) child->showView(view);
        return &window;
    };
}

// The open study window with its ECG strip at the recording's end, where
// the End key puts it.
QWidget* endScreen(TMainForm& window) {
    TMDIChild* child = window.activeChild();
    // Stays null without a study window, and the main window is then grabbed as it stands.
    // Otherwise a duration of 3600 with a span of 10 starts the strip at 3590.
    auto* strip = child != nullptr ? child->pageAs<IEcgStripPage>(StudyView::ECG) : nullptr;
    if (strip != nullptr)
        strip->setStartTime(child->study()->signal->getDuration() - strip->visibleSpan());
    return &window;
}

QWidget* aboutScreen(TMainForm& window) {
    auto* about = new TAboutBox(&window);
    // The close() in grabNext() thereby also frees the box, which would otherwise live as long as
    // its parent window.
    about->setAttribute(Qt::WA_DeleteOnClose);
    about->show();
    return about;
}

}  // namespace

TScreenshots::TScreenshots() {
    add("main", [](TMainForm& window) { return static_cast<QWidget*>(&window); });
    add("chooser", chooserScreen);
    add("study", studyScreen);
    add("end", endScreen);
    add("about", aboutScreen);
}

TScreenshots& TScreenshots::instance() {
    static TScreenshots screenshots;
    return screenshots;
}

void TScreenshots::add(const std::string& name, Screen screen) {
    // A name added again replaces the earlier screen.
    screensByName[name] = std::move(screen);
}

bool TScreenshots::start(const QStringList& arguments, TMainForm& window) {
    const qsizetype at = arguments.indexOf(QStringLiteral("--screenshots"));
    if (at < 0 || at + 1 >= arguments.size()) return false;
    folder = arguments[at + 1];
    platform::createFolders(qtText::toStdString(folder));
    // Without a window manager "maximised" means nothing: a fixed size.
    window.setGeometry(0, 0, 1280, 800);
    const QStringList screens = arguments.mid(at + 2);
    // The window is the timer's context object, so the call is dropped if the window goes first.
    QTimer::singleShot(500, &window, [this, &window, screens] { grabNext(window, screens); });
    return true;
}

// One screen per turn of the event loop, so each is laid out and painted
// before it is grabbed.
void TScreenshots::grabNext(TMainForm& window, QStringList screens) {
    if (screens.isEmpty()) {
        QApplication::quit();
        return;
    }
    const QString name = screens.takeFirst();
    const std::string key = name.toStdString();
    const auto found = screensByName.find(key);
    const std::optional<StudyView> view = StudyViewTable::named(key);
    // True only when the view holds a value, which the dereference below relies on.
    const bool isView = view && TStudyPageRegistry::instance().contains(*view);
    if (found == screensByName.end() && !isView) {
        std::fprintf(stderr, "unknown screen: %s\n", qPrintable(name));
        platform::ServedWait::afterWaits(window,
                                         [this, &window, screens] { grabNext(window, screens); });
        return;
    }
    QWidget* shown =
        found != screensByName.end() ? found->second(window) : viewScreen(*view)(window);
    // The widget is kept as a bare pointer over the delay, so a screen must return one that lives
    // until the grab.
    QTimer::singleShot(700, &window, [this, &window, screens, shown, name] {
        save(shown->grab(), folder + "/" + name + ".png");
        // The main window stays open because the remaining screens need it.
        if (shown != &window) shown->close();
        grabNext(window, screens);
    });
}
