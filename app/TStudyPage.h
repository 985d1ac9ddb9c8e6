#pragma once

#include <memory>
#include <string>

#include "app/StudyView.h"
#include "report/HolterReportHost.h"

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
// for one study window, handed the study once, and asked by the window for
// what its wiring needs. Every query and command has a harmless default, so a
// page overrides only what it has. Owned by the study window, which destroys
// it before the study is closed; a page that observes the study deregisters
// in its destructor. UI thread only.
class TStudyPage {
public:
    virtual ~TStudyPage() = default;

    // The page's widget, owned by the page (or by the window through the Qt
    // parent given to the factory).
    virtual QWidget* widget() = 0;
    virtual void setStudy(THolterStudy* study) = 0;

    // Beat selection (ECG strip, data, full disclosure, classes, average).
    virtual int selectedBeatId() const { return -1; }
    virtual void selectBeat(int /*beatId*/) {}
    // ECG strip: select the beat and start the strip half a span before it.
    virtual void showBeat(int /*beatId*/) {}

    // ECG strip: visible span in seconds, recording start (date-time value,
    // days), moving and highlighting (seconds from the recording start).
    virtual double visibleSpan() const { return 0.0; }
    virtual double signalStart() const { return 0.0; }
    virtual void setStartTime(double /*seconds*/) {}
    virtual void setHighlight(double /*fromSeconds*/, double /*toSeconds*/) {}
    // ECG strip: its amplitude and filter switch, which the study's report
    // strips follow.
    virtual report::StudyWindowStrip reportStrip() const { return {}; }

    // Events page: the selected index in the study's event list; refill.
    virtual int selectedEventIndex() const { return -1; }
    virtual void updateEvents() {}
    // Arrhythmia page: the selected rhythm event, seconds.
    virtual double selectedEventStart() const { return 0.0; }
    virtual double selectedEventEnd() const { return 0.0; }
    // Time pages (graphics, tables, hrv, qt, pr): the selected date-time value.
    virtual double selectedTime() const { return 0.0; }

    // Report page.
    virtual void refreshHeadings() {}
    virtual void generateReport() {}
    virtual void saveReport() {}
    virtual void printReport() {}
    virtual void scrollVertically(int /*wheelDelta*/) {}

    // Report data summary and conclusion editor.
    virtual void updateView() {}
    virtual bool isDataButtonDown() const { return false; }
    virtual void setDataButtonDown(bool /*down*/) {}
};
