#pragma once

#include "app/pages/StudyView.h"

class QWidget;
class THolterDatabase;
class THolterStudy;

// What a page of the study window raises; the study window wires each to the
// other pages (a beat selected in a page moves the ECG strip, ...).
enum class TPageEvent {
    SelectBeat,    // a beat was selected (selectedBeatId holds it)
    DblClickBeat,  // double click on a beat of the ECG strip
    SaveEvent,     // a new study event was saved from the strip
    SelectEvent,   // a study event (events page) or rhythm event (arrhythmia page)
    SelectTime,    // a time was selected (selectedTime holds it)
    DataToggled,   // the conclusion editor's "Datos" button changed
};

// The study window's side of the page events. `view` is the view the
// raising page was registered under.
class IStudyPageEvents {
public:
    virtual ~IStudyPageEvents() = default;
    virtual void pageEvent(StudyView view, TPageEvent event) = 0;
    // The settings store the pages read (colour group, display filter); it
    // outlives the pages. Null gives them the built-in defaults.
    virtual THolterDatabase* settingsStore() { return nullptr; }
};

// One page (frame) of the study window as the window sees it: a widget made
// for one study window and handed the study once. What else the window asks
// of a page is in the roles the page implements beside this interface
// (IBeatPickingPage, IEcgStripPage, IReportPreviewPage, ...); the window
// reaches them through TMDIChild::pageAs, which gives null for a page
// without the role. Owned by the study window, which destroys it before the
// study is closed; a page that observes the study deregisters in its
// destructor. UI thread only.
class TStudyPage {
public:
    virtual ~TStudyPage() = default;

    // The page's widget: a child of the host panel given to the factory,
    // owned by the page and deleted with it (the window destroys its pages
    // before the panels).
    virtual QWidget* widget() = 0;
    virtual void setStudy(THolterStudy* study) = 0;
};
