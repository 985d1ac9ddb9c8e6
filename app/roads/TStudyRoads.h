#pragma once

#include <functional>
#include <memory>

#include "app/dialogs/WriteFailureText.h"

class IStudyRunDialogs;
class TAnalysisSet;
class THolterDatabase;
class THolterStudy;

// The main window's roads from a stored study to its study window: opening
// by state, the processing road (working signal file, pre-processing,
// processing, ST measurement) and reprocessing. Messages go through the
// message service, dialogs through `dialogs`; every open of a study first
// tells, in one warning, what the database found wrong with its files.
//
// A study opened here is either handed to `showStudy` (which owns it from
// then on: it deletes the analyses and closes the study when its window
// closes) or closed again before the road returns, also when a step throws:
// the error passes on after the analyses are deleted and the study closed.
// UI thread only.
class TStudyRoads {
public:
    struct Hooks {
        // Runs the study's analyses behind the progress panel.
        std::function<void(THolterStudy&)> updateResults;
        // Makes the study window and hands it the study and its analyses.
        std::function<void(THolterStudy&, std::unique_ptr<TAnalysisSet>)> showStudy;
    };

    TStudyRoads(THolterDatabase& database, IStudyRunDialogs& dialogs, Hooks hooks);

    // Opens study `number` by its state. A study still new (its acquisition
    // was cut short before anything usable was recorded) is closed again and
    // offered for deletion. Throws what the database throws; `road`, when
    // given, is set to Processing once the user chose to process the study
    // on its way, so that a failure says what that road keeps.
    void open(int number, writeFailure::Road* road = nullptr);
    // Takes an open study back to acquired (its window was closed by the
    // caller after `study` was saved as acquired) and along the processing
    // road again.
    void reprocess(int number);
    // The road of a study just acquired (it passes to the road): the
    // processing question, the processing road, the study made ready for
    // review, the analyses, the heart-rate extremes as events, its window.
    void continueNewStudy(THolterStudy* study);
    // The road of an imported study just acquired (it passes to the road):
    // the processing question and the processing road without ST
    // measurement; the study ends processed, saved and closed.
    void processImported(THolterStudy* study);
    // The ST measurement of a processed study, at the end of processing or
    // again on an open study: true when the user measured (the caller then
    // updates the results). Throws EFolderNotHeld when the database folder
    // was lost meanwhile, so that the road stops and tells it once.
    bool measureST(THolterStudy& study);

    // The analyses of a study, built with their parameters and registered.
    std::unique_ptr<TAnalysisSet> createAnalyses(THolterStudy& study);

private:
    // Takes an acquired study along the road; null when the road ended the
    // command (the study is closed then).
    THolterStudy* processingRoad(THolterStudy* study);
    // The processing road up to the stored processed study (no ST).
    THolterStudy* processToStored(THolterStudy* study);
    void offerToDeleteInterrupted(THolterStudy* study);
    static bool askProcessNow();
    THolterStudy* preProcess(THolterStudy* study);
    bool process(THolterStudy& study);
    void analyseAndShow(THolterStudy& study, bool newStudy = false);
    THolterStudy& openStudy(int number);

    THolterDatabase& database;
    IStudyRunDialogs& dialogs;
    Hooks hooks;
};
