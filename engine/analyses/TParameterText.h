#pragma once

#include <optional>
#include <string_view>

// Locale-free readers of the analysis parameter texts. Qt sets the process
// locale at start-up, so strtod or sscanf would read "1,5" as 1.5 under a
// Spanish locale; these never consult the locale and never change it.
class TParameterText {
public:
    // Longest parameter text that is read; longer texts are cut to this length.
    static constexpr std::size_t maxLength = 127;

    // The leading decimal number of the text: blanks skipped, an optional sign,
    // digits with "." as decimal separator, an optional exponent. Whatever
    // follows is ignored ("2.5 s" gives 2.5, "1,5" gives 1); a text that does
    // not begin with a number gives 0. "inf", "nan" and hex floats are not
    // numbers here.
    static double leadingNumber(std::string_view text);

    // A time of day "hh<sep>mm[<sep>ss]" in seconds after midnight, where the
    // separator is the text's third character whatever it is (" 9:30" and
    // "09:30" read, "9:30" does not). Empty when the text is not such a time
    // or a field is out of range.
    static std::optional<int> timeOfDay(std::string_view text);

    // Time of day, in seconds after midnight, of a "yyyymmddhhnnss" date-time
    // text. Empty when the text is not 14 digits or its time is out of range.
    static std::optional<int> startTimeOfDay(std::string_view text);

    // Seconds from the recording start (at startSeconds after midnight) to the
    // next moment the clock shows timeSeconds: in (0, 86400], a time equal to
    // the start giving a full day.
    static double secondsAfterStart(int timeSeconds, int startSeconds);
};
