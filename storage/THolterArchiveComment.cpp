/*
 * Builds the comment text of a study archive and takes it apart again. studyLines cuts the text
 * into trimmed lines and returns those of one section in normalised form; isStudyLine and
 * archivedNumber then judge such a line on its own. Nothing is kept between calls.
 */
#include "storage/THolterArchiveComment.h"

#include <algorithm>

#include "platform/numbers/NumberText.h"
#include "storage/TNameValueList.h"

namespace {

std::string_view trim(std::string_view text) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and letters of
    // UTF-8 text would be trimmed as blanks.
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// Lines end at CR, LF or CR LF.
std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    // The loop runs one step past the last character so that a final line without a line end is
    // also taken. Text ending in LF gives one more, empty line, which studyLines drops.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != '\r' && text[i] != '\n') continue;
        lines.push_back(text.substr(start, i - start));
        if (i + 1 < text.size() && text[i] == '\r' && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    return lines;
}

// Only the first "=" divides the line: "StudyID = 12" becomes "StudyID=12", and "a = b = c"
// becomes "a=b = c".
std::string normalised(std::string_view line) {
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return std::string(line);
    return std::string(trim(line.substr(0, equals))) + "=" +
           std::string(trim(line.substr(equals + 1)));
}

// The minimum of two characters also keeps size() - 2 in studyLines from wrapping below zero; "[]"
// is a section with an empty name.
bool isSection(std::string_view line) {
    return line.size() >= 2 && line.front() == '[' && line.back() == ']';
}

}  // namespace

std::string THolterArchiveComment::build(const std::vector<std::string>& numbers) {
    std::string text = "[holterArchive]\n";
    for (const std::string& number : numbers) text += "StudyID=" + number + "\n";
    return text;
}

std::vector<std::string> THolterArchiveComment::studyLines(std::string_view comment) {
    std::vector<std::string> lines;
    bool inside = false;
    for (std::string_view raw : splitLines(comment)) {
        const std::string_view line = trim(raw);
        if (line.empty() || line.front() == ';') continue;
        if (isSection(line)) {
            // Only the first section of the name counts.
            if (inside) break;
            inside =
                TNameValueList::sameName(trim(line.substr(1, line.size() - 2)), "holterArchive");
        } else if (inside) {
            lines.push_back(normalised(line));
        }
    }
    return lines;
}

// Compares the first seven characters only, so "StudyIDs=4" passes here while archivedNumber gives
// 0 for it.
bool THolterArchiveComment::isStudyLine(std::string_view line) {
    return line.size() >= 7 && TNameValueList::sameName(line.substr(0, 7), "StudyID");
}

int THolterArchiveComment::archivedNumber(std::string_view line) {
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos ||
        !TNameValueList::sameName(trim(line.substr(0, equals)), "StudyID"))
        return 0;
    return platform::parseInt(trim(line.substr(equals + 1))).value_or(0);
}
