#pragma once

class THolterEvent;

// The events of one study. The list owns its events; changes live in memory
// until save() (the file implementation also saves when it is destroyed).
class THolterEventList {
public:
    virtual ~THolterEventList() = default;

    virtual int getCount() = 0;
    // The event at `index`, null when index < 0 or index >= getCount().
    // The list keeps ownership.
    virtual THolterEvent* getEvent(int index) = 0;
    // Appends a new event numbered with the count before the call; the caller
    // then fills start, duration, text and inReport.
    virtual THolterEvent* addEvent() = 0;
    // Destroys the event at `index`; later events move down and keep their
    // number. An index out of range does nothing.
    virtual void deleteEvent(int index) = 0;
    virtual void save() = 0;
};
