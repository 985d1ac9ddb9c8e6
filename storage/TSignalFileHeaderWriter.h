#pragma once

#include <string>

class THolterStudy;
template <class T>
class TRawFileSignal;

// Writes the XML text that describes a recording on its own into the first
// 4096 bytes of its signal file (root "holterFile": study and patient numbers,
// doctors, dates, the 15 patient texts, the ECG format and channels, the 13
// recorder properties, the 9 analysis limits of the study, the beats its beat
// list holds ("beatFile" with "beats") and, once known, the span its
// processing covered: "processedSpan" with "start", "end" and "recorded" in
// seconds).
//
// The text is ISO-8859-1 without indentation (every byte counts against the
// area), followed by one zero byte and zero fill. A text that would not fit
// with its terminator is refused before anything is written, so the file keeps
// its previous header: readers find the end of the text by its zero byte, and
// a cut header would lose it. UI thread only.
class TSignalFileHeaderWriter {
public:
    static constexpr int kHeaderSize = 4096;
    static constexpr int kMaxTextBytes = kHeaderSize - 1;

    // The header text of the study, as the bytes to store (no terminator).
    // Like every reader of the study's maps, inserts the keys it looks up and
    // the study lacks, with empty values. Texts from the study-data and
    // recorder maps and the two date-times are trimmed of blanks and control
    // characters; channel names and parameter values are written as they are;
    // ranges are written "%.2f". Throws EFormError when the study has no signal.
    static std::string build(THolterStudy& study);

    // Throws EHolterError "signal file header too long: N bytes, at most 4095"
    // when `text` does not fit into the area with its terminator.
    static void checkFits(const std::string& text);

    // build, checkFits, then the text, its zero byte and zero fill to 4096
    // bytes into `signal` (which may be another file than the study's own, as
    // for a working signal file). Throws checkFits' error with nothing written,
    // or "error writing file" from the signal.
    static void store(THolterStudy& study, TRawFileSignal<signed char>& signal);
};
