#pragma once

// Where the study window starts the ECG strip when another page selects
// something. Every time is in seconds from the recording start, `span` the
// strip's visible span in seconds; date-time values are days.
class TStripMoves {
public:
    // A study event: centred on the event.
    static double forStudyEvent(double start, double duration, double span) {
        return start + duration * 0.5 - span * 0.5;
    }
    // A rhythm event from `start` to `end`: centred on it.
    static double forRhythmEvent(double start, double end, double span) {
        return (start + end) * 0.5 - span * 0.5;
    }
    // A selected date-time as seconds from the signal start.
    static double secondsFrom(double selectedTime, double signalStart) {
        return (selectedTime - signalStart) * 24 * 60 * 60;
    }
    // The graphics page centres the strip on the time; the tables, HRV, QT
    // and PR pages start it there.
    static double forSelectedTime(double selectedTime, double signalStart, double span,
                                  bool centred) {
        const double t = secondsFrom(selectedTime, signalStart);
        return centred ? t - span * 0.5 : t;
    }
};
