#pragma once

#include <QWidget>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/pages/TStudyPage.h"

class QLabel;
class QSplitter;
class TAnalysisSet;
class THolterDatabase;
class THolterStudy;
class TStudyPageRegistry;

// The window of one open study inside the main window: the ECG strip panel
// at the bottom, the beat data panel at the right and the page area holding
// one page at a time, each page made through the page registry by view; the
// study view table says where each view shows.
// It lays the pages out by view, runs the study commands and wires the
// pages' selections to the ECG strip.
//
// Ownership: the window owns its pages (each page its widget) and, once
// handed over, the study's analyses. The study belongs to the database; closing the window first
// saves what changed in the study (TClosingSave: a save that fails may keep
// the window open), then the destructor deletes the analyses and closes the
// study in the database, which must outlive the window. UI thread only.
class TMDIChild : public QWidget, private IStudyPageEvents {
    Q_OBJECT
public:
    // Builds the panels and every page; the window has no study yet.
    TMDIChild(THolterDatabase& database, const TStudyPageRegistry& pages,
              QWidget* parent = nullptr);
    ~TMDIChild() override;

    // Gives the study to every page, hides the page area and lets the ECG
    // strip fill the window. Called once.
    void setStudy(THolterStudy* study);
    // The analyses of the study, deleted when the window closes.
    void takeAnalyses(std::unique_ptr<TAnalysisSet> analyses);
    THolterStudy* study() const { return boundStudy; }

    // The ECG strip and the beat data are panels beside the page area; the
    // page-area views fill it one at a time, and the report summary shows
    // beside the conclusion page (StudyViewTable's panel column).
    void showView(StudyView view);
    void hideView(StudyView view);
    // The summary is visible while the conclusion page shows it.
    bool isViewVisible(StudyView view) const;
    // Whether a view that shows results (StudyViewTable's autoUpdate
    // column) is visible: its results are to be brought up to date.
    bool showsResults() const;

    // The study's results could not be read because `folder` did not
    // answer: the pages that show them (StudyViewTable's autoUpdate column,
    // the summary beside the conclusion too) are covered by a notice that
    // says so (translated) and take no input, never showing results that
    // are not the study's, until showResultsRead once they were read.
    void showResultsUnreadable(const std::filesystem::path& folder);
    void showResultsRead();
    // What covers the pages of results; empty while they are shown.
    std::string resultsNotice() const;

    // The program ends with nobody to ask (a signal): what the pages hold
    // typed and unsaved is stored in the study (ITypedWorkPage), named as
    // the user is told of it, for the end to save with the study.
    std::vector<std::string> keepTypedWork();

    // What the main window asks of the pages it does not reach by itself.
    enum class Command { SaveReport, PrintReport, UpdateEvents };
    void executeCommand(Command command);

    // The height the ECG panel takes while a page is shown, pixels.
    int ecgPanelHeight() const { return ecgHeight; }
    // The page made for a view in one of its roles (IEcgStripPage, ...);
    // null when that page does not have the role. Owned by the window.
    template <class Role>
    Role* pageAs(StudyView view) const {
        return dynamic_cast<Role*>(&page(view));
    }

    void splitterECGMoved();

protected:
    void wheelEvent(QWheelEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TStudyPage& page(StudyView view) const;
    QWidget* panelOf(StudyView view) const;
    void createPages(const TStudyPageRegistry& pages);
    void dockEcgBelowPage();
    void letEcgFill();
    void showPage(StudyView view);
    void showReport();
    void pageEvent(StudyView view, TPageEvent event) override;
    THolterDatabase* settingsStore() override { return &database; }
    void beatSelectedInStrip();
    void passBeat(StudyView from, StudyView to);
    void showBeatInStrip(StudyView from);
    void refillEvents();
    void refillSummary();
    void moveStripToStudyEvent();
    void moveStripToRhythmEvent();
    void moveStripToTime(StudyView view);
    void closeStudy();
    void coverResultsPage();
    void placeResultsNotice();

    THolterDatabase& database;
    THolterStudy* boundStudy = nullptr;
    std::unique_ptr<TAnalysisSet> analysisSet;
    QSplitter* splitterData;  // page column | beat data panel
    QSplitter* splitterECG;   // page area over ECG panel
    QWidget* panelView;
    QWidget* panelECG;
    QWidget* panelData;
    QLabel* unreadableResults;    // over a page of results, shown by coverResultsPage
    bool summaryCovered = false;  // the notice covers the summary, not a page
    std::map<StudyView, std::unique_ptr<TStudyPage>> studyPages;
    int ecgHeight = 198;
};
