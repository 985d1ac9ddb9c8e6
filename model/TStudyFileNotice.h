#pragma once

#include <string>

// Something the open of a study, or of the database, found wrong with one of
// its files, kept for the program to tell the user once: which file, what of
// it was read, and where the file as it was now lies when it was set aside.
// Every part that a later save rewrites whole is set aside before it can be,
// so what the user or the program made is never lost without a copy. Each
// notice names the file that is itself damaged.
struct TStudyFileNotice {
    enum class Problem {
        // The signal file holds less of the recording than was recorded.
        SignalCutShort,
        // The beat file ends inside a record, holds records that do not fit
        // the signal, holds fewer beats than at the study's last save, or
        // lacks beats its classes name.
        BeatsCutShort,
        // Event records that are not whole or hold no usable time.
        EventsDamaged,
        // A class file not read to its end.
        ClassesDamaged,
        // A class file of a processed study that held no class at all; its
        // classes were rebuilt from the beat file's class numbers.
        ClassesRebuilt,
        // A class file written for another beat file (another recording's):
        // its classes name beats that the beat file lacks while it shows no
        // damage and holds as many beats as it ever held, or leave beats of
        // it in no class while it holds just the beats it held at the last
        // save.
        ClassesForeign,
        // A document that did not parse or is some other document, replaced
        // by a new one.
        ReportDataReplaced,
        EditedResultsReplaced,
        // A database table that did not parse, is some other document, or
        // held no record while the folder holds what it should list; set
        // aside and rebuilt.
        TableRebuilt,
        // The acquisition was cut short; the study goes on with the
        // `recordedSeconds` kept.
        AcquisitionCut,
    };

    Problem problem = Problem::BeatsCutShort;
    int recordsRead = 0;         // beats, events or classes read; records of a rebuilt table
    int recordsLost = 0;         // records left out (not read at all)
    int membersDropped = 0;      // class members naming beats the beat file lacks
    int beatsInNoClass = 0;      // beats of the beat file no class names
    bool lastRecordCut = false;  // the last record was kept with the fields it held
    double readUpTo = 0.0;       // seconds: the end of the last beat read, or of the signal
    double spanStart = 0.0;      // seconds: the processed span, for BeatsCutShort
    double spanEnd = 0.0;
    double recordedSeconds = 0.0;  // the recording's length as recorded
    std::string file;              // the table's name, for TableRebuilt
    std::string keptAs;            // the old file set aside; empty when it stayed
    // The beat file as it was before a repair of the class file rewrote the
    // class numbers of its beats; empty when it was not rewritten.
    std::string beatsKeptAs;
};
