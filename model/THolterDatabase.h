#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/HeadingData.h"
#include "model/TFixedText.h"
#include "model/TStudyFileNotice.h"

class IArchiveProgress;
class THolterStudy;
class TSignal;
class TBeatList;
class TBeatClassification;
struct EcgColorData;

// The study database and settings store: studies and patients, the per-study
// files, letterheads, pick lists, ECG colour groups, settings by key, default
// report options and study archives. One object per process, used on the UI
// thread only.
//
// Records cross the interface by copy: what an operation writes into a
// caller's record belongs to the caller, and changing it changes nothing
// stored. Studies returned by createStudy/openStudy stay owned by the
// database until closeStudy. There is one study cursor and one patient cursor:
// a walk of a table must not call an operation that walks the same table.
class THolterDatabase {
public:
    // One study record. Field names are also the XML element names of the
    // study table. Each text holds at most width - 1 characters.
    struct StudyData {
        int id = 0;
        int patientId = 0;                 // equal to id in every record the system writes
        int status = 0;                    // 0 new, 1 acquired, 2 processed
        TFixedText<16> studyDateTime;      // "yyyymmddhhnnss"
        TFixedText<16> recordingDateTime;  // "yyyymmddhhnnss"
        TFixedText<50> ECGSampleFormat;    // "signed char"
        TFixedText<10> ECGSamplingRate;    // Hz, decimal integer
        TFixedText<10> ECGChannels;        // decimal integer
        TFixedText<100> ECGChannelNames;   // "0=name;1=name;"
        TFixedText<100> ECGChannelGains;   // "0=2.50;1=2.50;" (channel spans -gain..+gain)
        TFixedText<10> ECGResolution;      // bits, decimal integer
        TFixedText<10> ECGGainMin;         // two decimals; zero stands for -4.0
        TFixedText<10> ECGGainMax;         // two decimals; zero stands for 4.0
        bool PaceMakerFlag = false;
        TFixedText<10> patientAge;
        TFixedText<10> patientWeight;
        TFixedText<10> patientHeight;
        TFixedText<50> institutionName;
        TFixedText<50> doctorName;
        TFixedText<50> referringDoctorName;
        TFixedText<100> treatment;
        TFixedText<100> indication;
        TFixedText<100> comments;
        TFixedText<2000> conclusion;

        bool operator==(const StudyData&) const = default;
    };

    // One patient record; id equals the number of the patient's study.
    struct PatientData {
        int id = 0;
        TFixedText<50> name;
        TFixedText<50> surname;
        TFixedText<10> gender;
        TFixedText<16> birthDate;  // the user's short date format
        TFixedText<50> personID;
        TFixedText<50> hospitalID;
        TFixedText<50> socialSecurity;
        TFixedText<50> address;
        TFixedText<50> city;
        TFixedText<50> state;
        TFixedText<50> phoneNumber;
        TFixedText<50> paceMakerModel;

        bool operator==(const PatientData&) const = default;
    };

    virtual ~THolterDatabase() = default;

    // Studies.
    virtual THolterStudy* createStudy(StudyData& record) = 0;
    // A new study and its patient (numbered like the study, written into
    // both records) as one change that also a dying process cannot split: a
    // failed creation takes both back.
    virtual THolterStudy* createStudyWithPatient(StudyData& record, PatientData& patient) = 0;
    virtual THolterStudy* openStudy(int number) = 0;  // null when not in the table
    virtual void saveStudy(THolterStudy* study) = 0;
    virtual void closeStudy(THolterStudy* study) = 0;  // destroys the study and its parts
    // What an open study keeps changed in memory until it closes (its beat
    // classes, events and beats held back, what a save of the study that
    // failed did not write; for a null study, the database's own default
    // report options): the parts that differ from their files, as the user
    // is told of them ("las clases de latidos (00000001.class)"); empty when
    // none does.
    virtual std::vector<std::string> unsavedChanges(THolterStudy* /*study*/) { return {}; }
    // Writes those parts that changed, as one write operation; the first
    // failure is thrown: what was written stays, the rest stays in memory.
    virtual void saveChanges(THolterStudy* /*study*/) {}
    // Forgets those changes: closing writes nothing of them.
    virtual void dropChanges(THolterStudy* /*study*/) {}
    virtual void deleteStudy(int number) = 0;  // an open study is left alone
    // Whether the last deleteStudy had removed anything of its study (its
    // record, a file, part of its recording) when it failed: false when it
    // failed before, the study then as it was, for the road to say so.
    virtual bool lastDeletionRemovedAny() const { return true; }
    // What the last deleteStudy, done (the study's record gone), could not
    // tidy of it and left for the next start (files, its patient record),
    // told in the user's language for the road to show; empty when nothing.
    virtual std::string lastDeletionLeftText() const { return {}; }
    virtual bool isStudyOpen(int number) = 0;
    // What the last openStudy found wrong with the study's files, each told
    // once: the list starts empty again.
    virtual std::vector<TStudyFileNotice> takeOpenNotices() { return {}; }
    // The studies whose creation, restore or removal this program began and
    // could neither finish nor undo (the folder refused the writes): the
    // next start takes them out. For a road to tell after its failure; each
    // is given once.
    virtual std::vector<int> takeStudiesLeftForNextStart() { return {}; }
    // Whether `number` is such a study, given by the call above: no study to
    // offer (the study walk passes it over; its open and its archive are
    // refused). A database opened anew has taken every one out.
    virtual bool isStudyLeft(int /*number*/) { return false; }
    // Whether there is any such study, and their taking out, for the program
    // to make as soon as the folder answers again.
    virtual bool hasStudiesLeft() { return false; }
    virtual void takeOutLeftStudies() {}

    // Working signal files and the parts of a study. Every signal returned
    // here is the caller's; closeSignal destroys it (null allowed).
    virtual int createSignalFile(THolterStudy* study) = 0;
    virtual std::unique_ptr<TSignal> openSignalFile(int number) = 0;
    virtual void closeSignal(std::unique_ptr<TSignal> signal) = 0;
    virtual bool deleteSignalFile(int number) = 0;
    virtual bool renameSignalFile(int from, int to) = 0;
    virtual std::unique_ptr<TSignal> openSignal(const std::string& path,
                                                const StudyData& record) = 0;
    virtual std::unique_ptr<TBeatList> openBeatList(TSignal* signal, const std::string& path) = 0;
    virtual std::unique_ptr<TBeatClassification> openBeatClassification(
        TSignal* signal, TBeatList* beats, const std::string& path) = 0;

    // Patients.
    virtual void addPatient(PatientData& record) = 0;  // writes the new number into record.id
    virtual void updatePatient(const PatientData& record) = 0;
    virtual void deletePatient(int number) = 0;
    virtual bool findPatient(int number, PatientData& out) = 0;

    // Table cursors. The study walk passes over the studies left
    // unfinished (isStudyLeft).
    virtual bool getFirstStudy(StudyData& out) = 0;
    virtual bool getNextStudy(StudyData& out) = 0;
    virtual bool getFirstPatient(PatientData& out) = 0;
    virtual bool getNextPatient(PatientData& out) = 0;

    // Settings by slash-path key ("filter/noise"). readConfigValue answers the
    // stored text, or the built-in default when it is empty or absent.
    virtual std::string getDefaultConfigValue(const std::string& key) = 0;
    virtual std::string readConfigValue(const std::string& key) = 0;
    virtual void writeConfigValue(const std::string& key, const std::string& value) = 0;

    // Default report options that new studies copy.
    virtual void setDefaultReportOption(const std::string& key, const std::string& value) = 0;
    // Several options as one change (a confirmed report options dialog); by
    // default one setDefaultReportOption each.
    virtual void setDefaultReportOptions(
        const std::vector<std::pair<std::string, std::string>>& options);
    virtual std::string getDefaultReportOption(const std::string& key) = 0;

    // Archives; numbers are study numbers as decimal texts. `progress`, when
    // given, is told how far the save or restore has got.
    virtual void saveArchive(const std::vector<std::string>& numbers, const std::string& path,
                             IArchiveProgress* progress = nullptr) = 0;
    // The number given to the last study.
    virtual int loadArchive(const std::string& path, IArchiveProgress* progress = nullptr) = 0;
    virtual void importStudyFiles(const std::string& fileMask) = 0;

    virtual void rebuildStudyTable() {}
    virtual void rebuildPatientTable() {}
    virtual void resetDefaultReportOptions() {}
    virtual void saveAuxTables() {}  // writes the six pick lists

    // ECG colour groups.
    virtual EcgColorData* findColorGroup(const std::string& name);
    virtual bool addColorGroup(const std::string& source, const std::string& name);
    virtual bool deleteColorGroup(const std::string& name);
    virtual void saveColorTable() {}

    // Letterheads in table order; the institution dialog edits them directly.
    std::vector<HeadingData> headings;

    // Pick lists of the study data dialog, one text per item; the dialog
    // edits them directly and then calls saveAuxTables.
    std::vector<std::string> planList;             // "Convenio:"
    std::vector<std::string> doctorList;           // "Responsable:"
    std::vector<std::string> referringDoctorList;  // "Solicitante:"
    std::vector<std::string> treatmentList;        // "Indicaciones/motivo"
    std::vector<std::string> medicationList;       // "Medicación/tratamiento"
    std::vector<std::string> commentList;          // "Observaciones"
};
