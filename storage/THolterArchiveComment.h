#pragma once

#include <string>
#include <string_view>
#include <vector>

// The comment of a study archive: "[holterArchive]" and one "StudyID=<n>"
// line per study, each line ended by LF. It is read as INI text: lines split
// at CR, LF or CR LF and trimmed; empty lines and lines beginning with ";"
// dropped; "[name]" opens a section (names compare without regard to case);
// blanks around a line's first "=" removed. Pure functions, thread-safe.
class THolterArchiveComment {
public:
    static std::string build(const std::vector<std::string>& numbers);

    // The lines of the first section "holterArchive", in order; empty when
    // there is none.
    static std::vector<std::string> studyLines(std::string_view comment);

    // True when the line begins with "StudyID" in any case.
    static bool isStudyLine(std::string_view line);

    // The archived number of a study line: the key before the first "="
    // must be "StudyID" (any case) and the value a whole number; 0 otherwise.
    static int archivedNumber(std::string_view line);
};
