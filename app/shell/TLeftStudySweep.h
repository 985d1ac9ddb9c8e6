#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>

class THolterDatabase;

// Takes out what a road left unfinished in the study database
// (THolterDatabase::takeOutLeftStudies) as soon as the database folder
// answers again, instead of at the next start: every `interval`, while no
// dialog or message box is open (a road is over), when the database has
// studies left and its folder answers now (platform::heldFolders::
// answersNow, which waits for nothing). A take-out that fails is logged and
// tried again at a later look. UI thread only.
class TLeftStudySweep : public QObject {
    Q_OBJECT
public:
    TLeftStudySweep(THolterDatabase& database, std::chrono::milliseconds interval,
                    QObject* parent = nullptr);

    // One look, as the timer takes it; true when it took the studies out.
    bool look();

private:
    THolterDatabase& database;
    QTimer timer;
};
