#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "model/THolterDatabase.h"
#include "model/TStudyFileNotice.h"
#include "storage/TStudyFileActions.h"

class TFixedRecordBeatList;
class THolterEditedResults;
class THolterReportData;
class THolterStudy;
class TRawFileBeatClassification;
class TRawFileHolterDatabase;
class TRawFileHolterEventList;
class TSignal;
template <class T>
class TRawFileSignal;

// The six part objects of a study being opened or created (signal, beat
// list, beat classification, events, report data, edited results), made
// with the database's factories over the study's files and stored into the
// study as each one is made. Until keep() they belong to this object, which
// destroys them (last made first) when the open or creation fails, so a
// failed study leaves no open file behind. UI thread only.
class TStudyParts {
public:
    using StudyData = THolterDatabase::StudyData;

    TStudyParts(TRawFileHolterDatabase& database, THolterStudy& study);
    ~TStudyParts();
    TStudyParts(const TStudyParts&) = delete;
    TStudyParts& operator=(const TStudyParts&) = delete;

    // Makes the parts of the study's number in order, creating or opening
    // each file as `actions` says; the signal takes its format from
    // `record`. A factory's error passes through unchanged, and so does the
    // refusal of refuseRecordingOverwrite before the signal is created.
    void make(const StudyData& record, const TStudyFileActions& actions);
    // What the readers of the parts opened as they were found wrong with
    // their files (TStudyFileChecks for the signal, beats and a class file
    // of another beat file, then the class and event files' own notices),
    // in that order. A beat or class file TStudyFileChecks tells is copied
    // aside first (copyDamagedFileAside, one copy per content), and a beat
    // file told cut raises the study's mostBeatsHeld to the beats it and its
    // classes name. Asked once, after the study has its processed span and
    // beat count.
    std::vector<TStudyFileNotice> openNotices();
    // Hands the parts over to the study (the database deletes them when it
    // closes the study).
    void keep();

    // Throws EHolterError "signal file holds a recording: <path>" when the
    // file exists with bytes after its 4096-byte header: creating it anew
    // would destroy a recording.
    static void refuseRecordingOverwrite(const std::filesystem::path& signalPath);
    // The bytes of samples after the 4096-byte header of a signal file; 0
    // for a missing file or one of the header alone.
    static std::uintmax_t recordedBytes(const std::filesystem::path& signalPath);

    // The study's signal as the file signal it is. Throws EFormError for a
    // study without one.
    static TRawFileSignal<signed char>& fileSignal(THolterStudy& study);

private:
    std::string path(const char* extension) const;
    void settleToldFile(TStudyFileNotice& notice);

    TRawFileHolterDatabase& database;
    THolterStudy& study;
    TStudyFileActions made;
    std::unique_ptr<TSignal> signal;
    std::unique_ptr<TFixedRecordBeatList> beats;
    std::unique_ptr<TRawFileBeatClassification> classification;
    std::unique_ptr<TRawFileHolterEventList> events;
    std::unique_ptr<THolterReportData> reportData;
    std::unique_ptr<THolterEditedResults> editedResults;
    bool kept = false;
};
