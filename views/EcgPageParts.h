#pragma once

#include <functional>
#include <memory>

#include "model/THolterStudy.h"
#include "views/EcgColorGroup.h"
#include "views/TChannelButtons.h"
#include "views/TJumpToTimeBox.h"

class QHBoxLayout;
class QWidget;
class TPacemakerFinder;
class TSignal;

// What the strip and the full-disclosure page share around their display.

// Channel toggles over a display with getVisibleChannel/setVisibleChannel.
template <class Display>
TChannelButtons* makeChannelButtons(QWidget* bar, Display* display) {
    return new TChannelButtons(
        bar, [display](int c) { return display->getVisibleChannel(c); },
        [display](int c, bool on) { display->setVisibleChannel(c, on); });
}

// The jump box over a display with getStartTime/setStartTime; `duration`
// answers the recording length, `recordingStart` is read at each jump.
template <class Display>
TJumpToTimeBox* makeJumpBox(QWidget* bar, Display* display, std::function<double()> duration,
                            const double& recordingStart) {
    return new TJumpToTimeBox(
        bar,
        [=, &recordingStart] {
            return TJumpToTimeBox::View{display->getStartTime(), duration(), recordingStart};
        },
        [display](double start) { display->setStartTime(start); });
}

// A tool bar row for `bar`, its channel toggles first.
QHBoxLayout* toolBarRow(QWidget* bar, TChannelButtons* channels);

// The finder of the signal's pacemaker marks; null without marks.
std::unique_ptr<TPacemakerFinder> makePacemakerFinder(TSignal* signal);

// Binds the study's signal, beats and classes with beat selection on, in the
// colours of the current colour group (the display's own without `settings`).
template <class Display>
void bindStudyDisplay(Display& display, THolterStudy& study, TPacemakerFinder* finder,
                      double recordingStart, THolterDatabase* settings) {
    if (settings != nullptr) loadCurrentColorGroup(*settings, display);
    display.setSignal(study.signal);
    display.setBeatList(study.beats);
    display.setBeatClassification(study.classification);
    display.setPacemakerFinder(finder);
    display.setSelectionMode(1);
    display.setSignalStart(recordingStart);
}

// The page's tool bar above its display; the channel actions also form the
// display's context menu.
void stackPage(QWidget* page, QWidget* bar, QWidget* display, TChannelButtons& channels);
