#pragma once

#include <functional>
#include <memory>

class IStudyRunDialogs;
class TAnalysisSet;
class THolterDatabase;
class THolterStudy;

// The main window's roads from a stored study to its study window: opening
// by state, the processing road (working signal file, pre-processing,
// processing, ST measurement) and reprocessing. Messages go through the
// message service, dialogs through `dialogs`.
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

    // Opens study `number` by its state. Throws EHolterError (state 0: "Esta
    // función aún no está implementada.", or what the database throws).
    void open(int number);
    // Takes an open study back to acquired (its window was closed by the
    // caller after `study` was saved as acquired) and along the processing
    // road again.
    void reprocess(int number);
    // ST again on an open study: true when the user measured (the caller then
    // updates the results).
    bool measureSTAgain(THolterStudy& study);

    // The analyses of a study, built with their parameters and registered.
    std::unique_ptr<TAnalysisSet> createAnalyses(THolterStudy& study);

private:
    // Takes an acquired study along the road; null when the road ended the
    // command (the study is closed then).
    THolterStudy* processingRoad(THolterStudy* study);
    THolterStudy* preProcess(THolterStudy* study);
    bool process(THolterStudy& study);
    void analyseAndShow(THolterStudy& study);
    THolterStudy& openStudy(int number);

    THolterDatabase& database;
    IStudyRunDialogs& dialogs;
    Hooks hooks;
};
