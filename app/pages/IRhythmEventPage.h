#pragma once

// The role of the arrhythmia page: the span of the rhythm event it selected,
// read when it raises SelectEvent. Seconds from the recording start.
class IRhythmEventPage {
public:
    virtual ~IRhythmEventPage() = default;
    virtual double selectedEventStart() const = 0;
    virtual double selectedEventEnd() const = 0;
};
