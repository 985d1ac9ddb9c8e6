#pragma once

#include <string>

class TSignal;

// One event of a study: a span of the recording with a description, marked by
// the patient on the recorder or made by the physician in the events view.
// Plain record: the views read and write the fields directly.
class THolterEvent {
public:
    // `number` is the event's position in its list when it was created and is
    // never renumbered; `owner` is the study's signal (not owned).
    THolterEvent(int number, TSignal* owner);

    // Replaces the description with a copy of `text`; null reads as empty.
    void setText(const char* text);

    // The event as drawn over its owner's recording: an event may reach past
    // the end (its length is never checked against the recording) and is
    // stored so, but only the part inside the recording is shown. Without an
    // owner holding samples the stored values.
    double drawnStart() const;
    double drawnDuration() const;

    int number;
    TSignal* owner;
    double start = 0.0;     // seconds from the start of the recording
    double duration = 0.0;  // seconds
    std::string text;       // UTF-8
    bool inReport = true;   // listed in the report
};
