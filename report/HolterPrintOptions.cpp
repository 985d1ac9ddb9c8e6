/*
 * Turns the option texts stored with a study into typed print settings. A short-lived reader
 * starts from the defaults of HolterPrintOptions, reads the keys group by group into one result
 * and returns it. Date-times are counted in days, while the span that comes out is in seconds from
 * the recording start. Within the span the start has to be settled before the end, because the
 * length is measured from it. The signal supplies the limits: its sample count and rate bound an
 * end date-time, its channel count bounds the channel choices.
 */
#include "report/HolterPrintOptions.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "model/THolterReportData.h"
#include "model/THolterStudy.h"
#include "model/TSignal.h"
#include "platform/numbers/DateTime.h"
#include "platform/numbers/DateTimeText.h"
#include "platform/numbers/NumberText.h"
#include "report/ReportDateText.h"

namespace report {

namespace {

constexpr double kSecondsPerDay = 86400;

// Accepts "true" in any letter case and nothing else: "True" is on, while "1", "yes", an empty
// text or "true" with a trailing blank are off.
bool isOn(const std::string& text) {
    static const std::string on = "true";
    if (text.size() != on.size()) return false;
    // The cast keeps bytes above 127 from reaching tolower as negative numbers, for which its
    // behaviour is undefined.
    for (std::size_t i = 0; i < on.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != on[i]) return false;
    return true;
}

// Seconds after `recordingStart` of the older "h:m" clock time: on the day
// of the recording start, or the next day when earlier than the start.
std::optional<double> clockSeconds(const std::string& text, double recordingStart) {
    int hours = 0, minutes = 0;
    // Text after the minutes is ignored, so "10:30:15" reads as 10:30. The result of encodeTime is
    // only tested, to reject hours and minutes out of range.
    if (std::sscanf(text.c_str(), "%d:%d", &hours, &minutes) != 2 ||
        !platform::encodeTime(hours, minutes, 0))
        return std::nullopt;
    const platform::DateTimeParts start = platform::decodeDateTime(recordingStart);
    const double startOfDay =
        start.hour * 3600.0 + start.minute * 60.0 + start.second + start.millisecond / 1000.0;
    const double at = hours * 3600.0 + minutes * 60.0 - startOfDay;
    // With a recording started at 22:00 (79200 s into the day), "01:30" gives 5400 - 79200 =
    // -73800, and a day more makes it 12600 s, three and a half hours after the start. A time
    // equal to the start stays 0.
    return at < 0 ? at + kSecondsPerDay : at;
}

// Seconds between two date-times, to the millisecond.
double secondsBetween(double from, double to) {
    // Rounding to whole milliseconds removes the noise left by subtracting two large day counts.
    return std::round((to - from) * kSecondsPerDay * 1000) / 1000;
}

// A page layout. The lines times their seconds must make up the minutes of the page: 40 lines of
// 45 s are 1800 s, or 30 minutes.
struct Geometry {
    int minutes, lines;
    double lineSeconds;
};
constexpr Geometry kGeometries[] = {{30, 40, 45}, {60, 60, 60}, {120, 80, 90}};

// Serves one read() call, since the result builds up in `out`. It keeps references to the study,
// its report data and the settings, which must outlive it, and study.reportData must be set before
// construction.
class OptionReader {
public:
    OptionReader(THolterStudy& study, double recordingStart,
                 const platform::FormatSettings& settings)
        : data(*study.reportData),
          study(study),
          recordingStart(recordingStart),
          settings(settings) {}

    HolterPrintOptions read() {
        readSwitches();
        readSpan();
        readGeometry();
        readChannels();
        const double factor = platform::leadingDouble(option("fullDisclosureHeightFactor"));
        // Only a positive factor replaces the default; 0 or a negative number would leave the
        // strips without a usable height.
        if (factor > 0) out.fullDisclosureHeightFactor = factor;
        out.rhythmIndex = rhythmChannel();
        return out;
    }

private:
    std::string option(const std::string& key) { return data.getOption(key); }

    void readSwitches() {
        // Ties an option key to the flag it sets by a pointer to member, so a new switch needs
        // just a field and a row.
        struct Switch {
            const char* key;
            bool HolterPrintOptions::*member;
        };
        static constexpr Switch switches[] = {
            {"printSummaryTable", &HolterPrintOptions::printSummaryTable},
            {"printBradyTable", &HolterPrintOptions::printBradyTable},
            {"printBPMGraphic", &HolterPrintOptions::printBPMGraphic},
            {"printRRGraphic", &HolterPrintOptions::printRRGraphic},
            {"printPVCGraphic", &HolterPrintOptions::printPVCGraphic},
            {"printPSVCGraphic", &HolterPrintOptions::printPSVCGraphic},
            {"printSTGraphic", &HolterPrintOptions::printSTGraphic},
            {"printSTTable", &HolterPrintOptions::printSTTable},
            {"printHRVTimeGraphic", &HolterPrintOptions::printHRVTimeGraphic},
            {"printHRVTimeTable", &HolterPrintOptions::printHRVTimeTable},
            {"printHRVFreqGraphic", &HolterPrintOptions::printHRVFreqGraphic},
            {"printHRVFreqTable", &HolterPrintOptions::printHRVFreqTable},
            {"printQTGraphic", &HolterPrintOptions::printQTGraphic},
            {"printPRGraphic", &HolterPrintOptions::printPRGraphic},
            {"printCompleteEvent", &HolterPrintOptions::printCompleteEvent},
            {"printFullDisclosure", &HolterPrintOptions::printFullDisclosure}};
        // Flags are assigned, not merely switched on, so any text other than "true" gives false.
        for (const Switch& s : switches) out.*s.member = isOn(option(s.key));
    }

    // Start and length; an unreadable date-time text keeps its fallback and
    // does not consult the older clock-time key.
    void readSpan() {
        double startDateTime = recordingStart;
        const std::string startText = option("fullDisclosureStartDateTime");
        if (!startText.empty()) {
            if (auto value = HolterPrintOptions::windowDateTime(startText, settings)) {
                // A start before the recording is pulled up to its first moment, which keeps the
                // offset from going negative.
                startDateTime = std::max(*value, recordingStart);
                out.fullDisclosureStart = secondsBetween(recordingStart, startDateTime);
            }
        } else if (auto seconds = clockSeconds(option("fullDisclosureStartTime"), recordingStart)) {
            out.fullDisclosureStart = *seconds;
        }
        const std::string endText = option("fullDisclosureEndDateTime");
        if (!endText.empty()) {
            // An end past the recording is cut to its last moment: with a start at day 100.5, an
            // end at 101.2 and a recording that ends at 101.0, the length is half a day, 43200 s.
            if (auto value = HolterPrintOptions::windowDateTime(endText, settings))
                out.fullDisclosureLength =
                    secondsBetween(startDateTime, std::min(*value, recordingEnd()));
        } else if (auto seconds = clockSeconds(option("fullDisclosureEndTime"), recordingStart)) {
            double end = *seconds;
            // An end earlier than the start belongs to the following day. For a recording begun at
            // 10:00, a start of 22:00 is 43200 s and an end of 11:00 is 3600 s; adding a day gives
            // 90000 s and a length of 46800 s, 13 hours.
            if (end < out.fullDisclosureStart) end += kSecondsPerDay;
            out.fullDisclosureLength = end - out.fullDisclosureStart;
        }
    }

    double recordingEnd() const {
        const TSignal* signal = study.signal;
        // Without a signal or a positive rate the recording counts as having no length, which also
        // avoids dividing by zero.
        if (!signal || signal->getSampleRate() <= 0) return recordingStart;
        const double seconds =
            static_cast<double>(signal->getSampleCount()) / signal->getSampleRate();
        return recordingStart + seconds / kSecondsPerDay;
    }

    void readGeometry() {
        const int minutes = platform::leadingInt(option("fullDisclosureMinutesPerPage"));
        for (const Geometry& g : kGeometries)
            if (g.minutes == minutes) {
                // A number of minutes without a row keeps the default pair, 30 lines of 40 s,
                // which makes 20 minutes a page.
                out.fullDisclosureLines = g.lines;
                out.fullDisclosureLineSeconds = g.lineSeconds;
            }
    }

    int channelCount() const { return study.signal ? study.signal->getChannelCount() : 0; }

    int rhythmChannel() {
        const int index = platform::leadingInt(option("rhythmIndex"));
        // The upper bound is exclusive: with three channels 1 and 2 are kept and 3 becomes 0.
        // Without a signal the result is 0.
        return index > 0 && index < std::min(4, channelCount()) ? index : 0;
    }

    void readChannels() {
        const int channels = channelCount();
        // The keys count channels from 0. Flags beyond the signal's channels, or beyond the
        // fourth, are not read and stay false.
        for (int i = 0; i < channels && i < 4; ++i)
            out.fullDisclosureChannels[static_cast<std::size_t>(i)] =
                isOn(option("fullDisclosurePrintChannel(" + std::to_string(i) + ")"));
    }

    THolterReportData& data;
    THolterStudy& study;
    double recordingStart;
    const platform::FormatSettings& settings;
    HolterPrintOptions out;
};

}  // namespace

HolterPrintOptions HolterPrintOptions::read(THolterStudy& study, double recordingStart,
                                            const platform::FormatSettings& settings) {
    return OptionReader(study, recordingStart, settings).read();
}

std::optional<double> HolterPrintOptions::windowDateTime(const std::string& text,
                                                         const platform::FormatSettings& settings) {
    // The fixed form goes first because its reading does not depend on the settings. The first
    // reading that succeeds wins; when the last one fails too, the empty result makes readSpan
    // keep its fallback.
    if (auto value = reportDateText::dateTime(text)) return value;
    if (auto value =
            dateTimeText::parseDateTime(text, dateTimeText::dateTimePattern(settings), settings))
        return value;
    return dateTimeText::parseDateTime(
        text, settings.shortDateFormat + " " + settings.shortTimeFormat, settings);
}

}  // namespace report
