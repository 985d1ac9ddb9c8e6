/*
 * Retries on a repeating timer the take-out of unfinished studies; nothing here stops the timer,
 * so a look skipped or failed leaves the work to a later one.
 */
#include "app/shell/TLeftStudySweep.h"

#include <QApplication>
#include <exception>
#include <string>

#include "model/THolterDatabase.h"
#include "platform/Log.h"
#include "platform/door/HeldFolders.h"
#include "platform/files/Folders.h"

TLeftStudySweep::TLeftStudySweep(THolterDatabase& database, std::chrono::milliseconds interval,
                                 QObject* parent)
    : QObject(parent), database(database) {
    timer.setInterval(interval);
    connect(&timer, &QTimer::timeout, this, [this] { look(); });
    timer.start();
}

// The user was told of the studies left already: a failure here is no news
// for a box.
bool TLeftStudySweep::look() {
    // The folder is asked about last, only when there is something to take out.
    if (QApplication::activeModalWidget() != nullptr || !database.hasStudiesLeft() ||
        !platform::heldFolders::answersNow(platform::databaseFolder()))
        return false;
    try {
        database.takeOutLeftStudies();
        return true;
    } catch (const std::exception& error) {
        // Caught here, so that the failure does not leave the timer's slot; the caller just gets
        // false.
        platform::logWarning(
            "app", std::string("studies left unfinished not taken out yet: ") + error.what());
    }
    return false;
}
