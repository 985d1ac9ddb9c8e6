#pragma once

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class IHolterAnalyzerObserver;
class IHolterStudyObserver;
class TBeat;
class TBeatClassification;
class TBeatList;
class THolterAnalysis;
class THolterEditedResults;
class THolterEventList;
class THolterReportData;
class TSignal;

// One open study in memory. Made and destroyed only by the study database,
// which sets the fields and parts right after construction and owns the six
// parts; the study never deletes a part. Analyses are registered by name and
// stay owned by whoever registered them. Observers are not owned either and
// must be removed before they die. UI thread only.
//
// The edits change the stored beats and classes, repair the neighbourhood of
// the edited beat (RR of the neighbour, reference RR and heart rate of the
// following beats, class of nearby beats), clear resultsUpToDate and tell the
// observers. An edit checks first and changes nothing when it cannot be done:
// an index without a beat is passed over, a bad label throws the
// classification's text before any beat leaves its class.
class THolterStudy {
public:
    enum Status : int { NEW_STUDY = 0, ACQUIRED_STUDY = 1, PROCESSED_STUDY = 2 };

    // The part of the recording a processing run covered and the
    // recording's length when it ran, in seconds from its start.
    struct ProcessedSpan {
        double start = 0.0;
        double end = 0.0;       // 0: not known (processed before spans were kept)
        double recorded = 0.0;  // 0: not known
        bool operator==(const ProcessedSpan&) const = default;
    };

    // Maps compare keys as byte strings, so iteration is in ascending byte order.
    using TextMap = std::map<std::string, std::string, std::less<>>;
    using AnalysisMap = std::map<std::string, THolterAnalysis*, std::less<>>;

    THolterStudy() = default;
    THolterStudy(const THolterStudy&) = delete;
    THolterStudy& operator=(const THolterStudy&) = delete;

    // --- analyses ---

    // Throws EHolterError "THolterStudy::addAnalysis : ya existe un análisis
    // registrado con el mismo nombre" when the name is taken (nothing changes).
    void addAnalysis(const std::string& name, THolterAnalysis* analysis);
    // Null when nothing is registered under that exact name; never changes
    // the registry.
    THolterAnalysis* getAnalysis(std::string_view name) const;
    // Runs every registered analysis, in ascending byte order of the names,
    // over the classification's counted beats; `progress` may be null. Then
    // sets resultsUpToDate and calls resultsChanged on the observers. An
    // exception of an analysis passes through, leaving the flag as it was and
    // telling no observer. Throws EFormError when the study has no
    // classification.
    void analyze(IHolterAnalyzerObserver* progress);

    // --- observers ---

    // Appends; an observer added twice is called twice.
    void addObserver(IHolterStudyObserver* observer);
    // Removes every registration of the observer. Safe during a notification:
    // a removed observer is not called afterwards, the others still are.
    void removeObserver(IHolterStudyObserver* observer);
    // beatsChanged / resultsChanged to the observers in registration order.
    // Observers added during a notification are called from the next one on.
    void notifyChanged();
    void notifyAnalyzed();
    // resultsUpToDate = false, then notifyChanged; after a batch of edits
    // made without notification.
    void setModified();

    // Whole hours, rounded up after a step through single precision; 0
    // without a signal (recording) or without beats (last beat's time).
    int recordingHours() const;
    int beatHours() const;
    // processedSpan when known; otherwise the span a run over the whole
    // recording with the processing dialog's first choice covers, its
    // recorded length unknown.
    ProcessedSpan spanToCheck() const;

    // --- edits (beat indexes of the beat list) ---

    void deleteBeat(int index, bool notify);
    void deleteBeats(std::span<const int> indexes);
    void undeleteBeat(int index, bool notify);
    void reclassifyBeat(int index, std::string_view label, bool notify);
    void reclassifyBeats(std::span<const int> indexes, std::string_view label);
    void reclassifyClass(int classId, std::string_view label);
    void reclassifyClasses(std::span<const int> classIds, std::string_view label);
    // Sets the beat's RR to 0, which keeps the interval out of rhythm analysis
    // and out of every reference RR; clears resultsUpToDate even without notify.
    void deleteRR(int index, bool notify);
    // notifyChanged after a batch of deleteRR without notification.
    void notifyRRChanged();
    void restoreRR(int index);

    // --- data, read and written directly by the database, workflows, views ---

    int id = 0;
    int patientId = 0;
    int status = NEW_STUDY;
    TextMap studyData;           // "doctorName", "patient/name", ...
    TextMap deviceProperties;    // "model", "serial_number", ... of the recorder
    TextMap analysisParameters;  // "ST/depressionLimit", ... (setting keys without "analysis/")
    AnalysisMap analyses;        // not owned

    // Owned by the database.
    TSignal* signal = nullptr;
    TBeatList* beats = nullptr;
    TBeatClassification* classification = nullptr;
    THolterEventList* events = nullptr;
    THolterReportData* reportData = nullptr;
    THolterEditedResults* editedResults = nullptr;

    std::string studyDateTime = "00000000000000";      // "yyyymmddhhnnss"
    std::string recordingDateTime = "00000000000000";  // "yyyymmddhhnnss"
    bool resultsUpToDate = true;
    // Set by the processing run, stored with the study.
    ProcessedSpan processedSpan;
    // The most beats the beat file has held since the study was processed,
    // kept in its signal file's header at each save. After processing beats
    // are only added or marked deleted, so a beat file holding fewer lost
    // some. -1: not known (saved before it was kept, or not processed).
    int mostBeatsHeld = -1;

private:
    // The window of neighbouring beats recomputed after an edit.
    static constexpr int kNeighbourhood = 8;

    template <class Call>
    void notifyEach(Call call);
    bool canEdit() const;
    bool removeBeat(const TBeat& beat);
    void takeOutOfClass(const TBeat& beat);
    void recomputeAround(int index);
    bool canReclassify(const TBeat& beat) const;
    double distance(const TBeat& earlier, const TBeat& later) const;
    void storeRR(const TBeat& stored, double rr);
    int newLabelledClass(std::string_view label);
    void markEdited(bool notify);

    std::vector<IHolterStudyObserver*> observers;
};
