#pragma once

#include <string>

// Something the open of a study found wrong with one of its files, kept for
// the program to tell the user once: which file, what of it was read, and
// where the file as it was now lies when it was set aside. Every part that a
// later save rewrites whole is set aside before it can be, so what the user
// or the program made is never lost without a copy.
struct TStudyFileNotice {
    enum class Problem {
        // The beat file ends inside a record, holds beats past the signal or
        // stops well before the end of the signal.
        BeatsCutShort,
        // Event records that are not whole or hold no usable time.
        EventsDamaged,
        // A class file not read to its end, or naming beats the beat file
        // does not hold.
        ClassesDamaged,
        // A document that did not parse, replaced by a new one.
        ReportDataReplaced,
        EditedResultsReplaced,
        // The acquisition was cut short; the study goes on with the
        // `signalSeconds` recorded.
        AcquisitionCut,
    };

    Problem problem = Problem::BeatsCutShort;
    int recordsRead = 0;         // beats, events or classes read
    int recordsLost = 0;         // records or class members left out
    double readUpTo = 0.0;       // seconds: the end of the last beat read
    double signalSeconds = 0.0;  // the recording's length
    std::string keptAs;          // the old file set aside; empty when it stayed
};
