#pragma once

#include <functional>
#include <string>

class IConfigReader;

namespace report {

class IReportProgress;

// The ECG strip of the study window that owns a report: its amplitude
// selector text (mm/mV, "10") and whether it shows the filtered signal.
struct StudyWindowStrip {
    std::string amplitude;
    bool filtered = false;
};

// What a report form needs from the program around it. Every member may be
// left empty: no settings read as empty texts, no progress window shows, no study window gives unit
// 1 and the unfiltered signal, no warning sink drops the warnings, an empty uiLanguage reads the
// system's user-interface language.
struct HolterReportHost {
    // Settings ("language/report", "institution/logo", display filter ...).
    const IConfigReader* settings = nullptr;
    std::function<StudyWindowStrip()> studyWindowStrip;
    // Shows a warning to the user (modal box); preparation goes on after it.
    std::function<void(const std::string&)> warn;
    // The window that shows the page being prepared.
    IReportProgress* progress = nullptr;
    // The user-interface language ("es_AR", "en"), for a report without a
    // report language of its own.
    std::string uiLanguage;
};

}  // namespace report
