#pragma once

#include <cstdint>
#include <functional>
#include <string>

class QWidget;
class TCreatedStudy;
class THolterDatabase;
class TStudyRoads;

// The import of one recording file into a new study: the records from the
// file's header, the study created, the samples read through the
// acquisition dialog, then pre-processing and processing; the study ends
// processed, saved and closed (or where the user stopped the road). Nothing
// is created before the header is read and valid, a cancelled acquisition
// leaves nothing behind, and every failure is shown behind "Error al crear
// estudio: " (a lost database folder as such, saying that the file still
// holds the recording). The collaborators are not owned. UI thread only.
class TImportRoad {
public:
    TImportRoad(THolterDatabase& database, TStudyRoads& roads, QWidget* parent)
        : database(database), roads(roads), parent(parent) {}

    // A current-format ".ecg" file.
    // Each gives false when no study was kept: a failure was shown, or the
    // acquisition was not completed (said so too).
    bool importFile(const std::string& path);
    // A 2.xx recording.
    bool importLegacyFile(const std::string& path);
    // Whether the last import was refused because the database folder did
    // not answer (it was told): another import now would wait for it again.
    bool refusedByTheFolder() const { return folderRefused; }
    // Whether the last import stored its study acquired before it stopped
    // (its processing refused or failed): the file is in the database.
    bool keptAcquired() const { return acquiredKept; }

private:
    bool run(const std::function<bool()>& import);
    void notingRefusal(const std::function<void()>& step);
    bool importCurrent(const std::string& path);
    bool importLegacy(const std::string& path);
    bool acquireAndProcess(TCreatedStudy& created, const std::string& path, int channels,
                           int samplingRate, std::int64_t headerOffset);

    THolterDatabase& database;
    TStudyRoads& roads;
    QWidget* parent;
    bool folderRefused = false;
    bool acquiredKept = false;
};
