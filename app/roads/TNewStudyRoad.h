#pragma once

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "app/dialogs/RecorderDevices.h"

class QWidget;
class TCreatedStudy;
class TFormStudyData;
class THolterDatabase;
class THolterStudy;
class TSource;
class TStudyRoads;

// The new study from a recorder ("Nuevo estudio"): the connection setting,
// the memory card's start time and battery history, the study data dialog,
// the connection prompt, the recording source, the study record and the
// study, the recorder properties, the acquisition, the recorder's event
// marks and erase, then the processing road through to the study window.
//
// Nothing is left of a study whose acquisition did not complete; after it,
// a failure leaves the study as last saved, closed; the source is always
// released. From the source on, every failure is shown behind "Error al
// crear estudio: ". The collaborators are not owned. UI thread only.
class TNewStudyRoad {
public:
    TNewStudyRoad(THolterDatabase& database, TStudyRoads& roads, TFormStudyData& studyData,
                  RecorderDevices devices, QWidget* parent)
        : database(database),
          roads(roads),
          studyData(studyData),
          devices(std::move(devices)),
          parent(parent) {}

    // Repaints the start page at once (after the card prompt).
    void setRepaint(std::function<void()> repaint) { repaintHome = std::move(repaint); }

    // The whole road; returns when it has ended, in whatever way.
    void run();

    // "%i:%2.2i" of the whole minutes in `seconds` as hours and minutes.
    static std::string hoursText(double seconds);

private:
    struct Recording {
        QDateTime start = QDateTime::currentDateTime();
        QString length;
        QString battery;
    };

    bool readMemoryCard(Recording& recording);
    void readCardDevice(Recording& recording);
    bool askStudyData(const std::string& sourceText, const Recording& recording);
    void createAndAcquire(const std::string& connection);
    std::shared_ptr<TSource> openSource(const std::string& connection);
    void fillRecord(const TSource& source);
    void copyRecorderProperties(THolterStudy& study, const TSource& source);
    bool acquire(TCreatedStudy& created, std::shared_ptr<TSource> source);

    THolterDatabase& database;
    TStudyRoads& roads;
    TFormStudyData& studyData;
    RecorderDevices devices;
    QWidget* parent;
    std::function<void()> repaintHome;
};
