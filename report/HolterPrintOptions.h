#pragma once

#include <array>
#include <optional>
#include <string>

#include "platform/numbers/Formatting.h"

class THolterStudy;

namespace report {

// The study's print options as the report reads them: which tables and
// graphics print, the span, page geometry, channels and amplitude of the
// full disclosure, and the channel of the reference strips. Reading never
// fails: an empty or unusable text leaves the option's fallback.
struct HolterPrintOptions {
    bool printSummaryTable = false, printBradyTable = false, printBPMGraphic = false,
         printRRGraphic = false, printPVCGraphic = false, printPSVCGraphic = false,
         printSTGraphic = false, printSTTable = false, printHRVTimeGraphic = false,
         printHRVTimeTable = false, printHRVFreqGraphic = false, printHRVFreqTable = false,
         printQTGraphic = false, printPRGraphic = false, printCompleteEvent = false,
         printFullDisclosure = false;
    // Seconds from the recording start, and the span covered in seconds.
    double fullDisclosureStart = 0;
    double fullDisclosureLength = 3600;
    std::array<bool, 4> fullDisclosureChannels{};
    int fullDisclosureLines = 30;
    double fullDisclosureLineSeconds = 40;
    double fullDisclosureHeightFactor = 2.5;
    // 0-based channel of the reference strips; a channel the signal lacks
    // (or a negative one) reads as 0.
    int rhythmIndex = 0;

    // Reads the options of the study's report data; date-time options by
    // windowDateTime.
    static HolterPrintOptions read(THolterStudy& study, double recordingStart,
                                   const platform::FormatSettings& settings);

    // A date-time option ("fullDisclosureStartDateTime", "...EndDateTime")
    // as the print-options dialog writes it, "yyyymmddhhnnss" whatever the
    // regional settings, or as earlier versions wrote it: in the user's
    // short date with the long, else the short, time format of `settings`.
    static std::optional<double> windowDateTime(const std::string& text,
                                                const platform::FormatSettings& settings);
};

}  // namespace report
