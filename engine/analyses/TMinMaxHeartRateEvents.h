#pragma once

class THolterStudy;

// The two events a new study's review starts with: "FC Mínima" and "FC Máxima",
// ten seconds from the starts of the "HEART_RATE" results "MIN_BPM" and
// "MAX_BPM" (from 0 when a result is missing), both shown in the report. Their
// texts are stored as written, not translated.
class TMinMaxHeartRateEvents {
public:
    // Appends both to the study's events after the analyses ran, and saves
    // the list once. Throws EFormError when no "HEART_RATE" analysis is
    // registered; nothing is added then.
    static void add(THolterStudy& study);
};
