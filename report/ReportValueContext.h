#pragma once

#include <functional>
#include <string>

#include "platform/numbers/Formatting.h"

class THolterStudy;

// What the report variables read besides the study: the members of the
// report form that its datasets move while the report prints, the study
// window's amplitude text, the settings and the user's format settings. The
// resolver keeps a reference to it, so a form moves the hour row, event or
// page position in place and every later lookup sees it.
struct ReportValueContext {
    // The study of the report; nothing but "REPORT_NAME" is answered without one.
    THolterStudy* study = nullptr;
    // Start of the recording as a date-time (days since 1899-12-30).
    double recordingStart = 0.0;
    // Row of the hourly table that prints: 0-23, then 24-47 on the second day.
    int hourRow = 0;
    // Index in the study's event list of the event whose strip prints.
    int eventIndex = -1;
    // Seconds from the recording start of the full-disclosure page that prints.
    double fullDisclosurePosition = 0.0;
    // The text of the study window's ECG amplitude selector, mm/mV ("10").
    std::string heightScale;
    // A setting by key, whole ("institution/name"); empty when not set.
    std::function<std::string(const std::string&)> readSetting;
    // Separators and short formats of numbers, dates and times.
    platform::FormatSettings formatSettings;
};
