// Development tool: PNG pictures of the ECG strip page (with its beat menu
// opened on a selection) and of the average beat page for a study of the
// database in $RERIDAVO_DATA_DIR, drawn offscreen, to look at them.
//
//   review_pages_shots <study number> <beat index> <output folder>
#include <QApplication>
#include <QMenu>
#include <QPixmap>
#include <cstdio>
#include <string>

#include "app/shell/TStartup.h"
#include "components/TLinearEcgDisplay.h"
#include "model/THolterStudy.h"
#include "platform/files/Folders.h"
#include "platform/hold/TakeDatabaseHold.h"
#include "storage/TRawFileHolterDatabase.h"
#include "views/TFrameAverage.h"
#include "views/TFrameECG.h"
#include "views/TStripBeatMenu.h"

namespace {

// One study is opened from the database and pictured on two pages, first the ECG strip with its
// menus, then the average beat at three sizes. main() takes the hold on the database folder before
// opening anything and stops if it gets none. Each page lives only inside its own function, so
// both are gone before the study is closed. Events are processed before each grab, so that the
// picture shows the latest state.
void save(QWidget& widget, const std::string& path) {
    widget.grab().save(QString::fromStdString(path));
    std::printf("%s\n", path.c_str());
}

void stripShots(THolterDatabase& database, THolterStudy& study, int beat,
                const std::string& folder) {
    TFrameECG strip(nullptr, &database);
    strip.resize(1200, 420);
    strip.setStudy(&study);
    strip.show();
    strip.showBeat(beat);
    // The beat asked for and the two indexes after it: 120 selects 120, 121 and 122.
    strip.ecgDisplay->setSelectedBeats({beat, beat + 1, beat + 2});
    QApplication::processEvents();
    save(strip, folder + "/strip.png");
    // The menu is opened from code, so its popup handler is called by hand first. popup() returns
    // at once, where exec() would wait for a choice and the grab would never be reached.
    strip.PopupMenu1Popup();
    strip.PopupMenu1->popup(strip.mapToGlobal(QPoint(400, 200)));
    QApplication::processEvents();
    save(*strip.PopupMenu1, folder + "/strip-menu.png");
    // A submenu is a window of its own, which a grab of its parent menu leaves out, so it is
    // opened and saved separately.
    strip.PopupMenu1->miReclassifyBeat->popup(strip.mapToGlobal(QPoint(600, 200)));
    QApplication::processEvents();
    save(*strip.PopupMenu1->miReclassifyBeat, folder + "/strip-submenu.png");
}

void averageShots(THolterDatabase& database, THolterStudy& study, int beat,
                  const std::string& folder) {
    TFrameAverage average(nullptr, &database);
    average.resize(1000, 420);
    average.setStudy(&study);
    average.show();
    average.selectBeat(beat);
    QApplication::processEvents();
    save(average, folder + "/average.png");
    average.resize(1400, 600);
    // Turns the cursor's time into an x position: its share of the average's duration times the
    // page width less 300. A time at half the duration gives 1100 * 0.5 = 550. The 1400 must match
    // the resize just above.
    average.pbAverageBeatMouseMove(
        static_cast<int>((1400 - 300) * average.cursors[kJ].time / average.averageDuration()),
        false);
    QApplication::processEvents();
    save(average, folder + "/average-wide.png");
    average.resize(280, 300);
    QApplication::processEvents();
    save(average, folder + "/average-narrow.png");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: review_pages_shots <study number> <beat> <folder>\n");
        return 2;
    }
    // Qt picks its platform when QApplication is constructed, so the default has to be set before
    // that; a value already in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    TStartup::setBeatLabels();
    // Declared before the database, so the hold is released only after the database object has
    // been destroyed.
    const auto hold = platform::takeDatabaseHold(platform::databaseFolder(),
                                                 TRawFileHolterDatabase::kDatabaseFiles,
                                                 platform::HoldTalk::onStandardError());
    if (!hold) return 1;
    TRawFileHolterDatabase database;
    THolterStudy* study = database.openStudy(std::stoi(argv[1]));
    if (study == nullptr) {
        std::fprintf(stderr, "no study %s\n", argv[1]);
        return 1;
    }
    stripShots(database, *study, std::stoi(argv[2]), argv[3]);
    averageShots(database, *study, std::stoi(argv[2]), argv[3]);
    // The study came from the database as a plain pointer and is handed back here, not deleted.
    database.closeStudy(study);
    return 0;
}
