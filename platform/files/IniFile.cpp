/*
 * Reads and writes name=value settings held as lines of text, and maps registry keys to the files
 * that hold them. readLines splits a file, and parseLine turns each piece into a Line that keeps
 * its raw text beside the unescaped name and value. locate finds an entry, or the place for a new
 * one, in that list. A read returns the value found; a write replaces or adds Lines, then saves
 * the raw text of the whole list.
 */
#include "platform/files/IniFile.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "platform/door/WriteChecks.h"
#include "platform/door/WriteOperation.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/FileWrites.h"
#include "platform/files/Folders.h"
#include "platform/text/Text.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

enum class Part { Name, Value };

void appendHex(std::string& out, unsigned char byte) {
    static constexpr char digits[] = "0123456789ABCDEF";
    out += "\\x";
    out += digits[byte >> 4];
    out += digits[byte & 0xF];
}

// What the line syntax cannot hold as such: the escape itself, line breaks and
// other control characters; in names also what would end the name or the
// section or turn the line into a comment, and blanks that parsing trims.
bool needsHex(unsigned char c, std::size_t i, std::size_t size, Part part) {
    if ((c < 0x20 && c != '\t') || c == 0x7F) return true;
    if (part == Part::Value) return false;
    // Blanks in a name matter only at its ends: " a b" is written "\x20a b".
    const bool edge = i == 0 || i + 1 == size;
    return c == '=' || c == ']' || (i == 0 && (c == '[' || c == ';' || c == '#')) ||
           (edge && (c == ' ' || c == '\t'));
}

std::string escape(std::string_view text, Part part) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (needsHex(c, i, text.size(), part))
            appendHex(out, c);
        else
            out += static_cast<char>(c);
    }
    return out;
}

std::optional<unsigned char> hexByte(std::string_view text, std::size_t pos) {
    if (pos + 2 > text.size()) return std::nullopt;
    unsigned value = 0;
    for (std::size_t i = pos; i < pos + 2; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (!std::isxdigit(c)) return std::nullopt;
        value = value * 16 + (std::isdigit(c) ? c - '0' : (std::toupper(c) - 'A' + 10));
    }
    return static_cast<unsigned char>(value);
}

// An unknown escape is kept as written, so a hand-edited "C:\data" survives.
std::string unescape(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A backslash that ends the text gets '\0' here, which matches no escape, so it is kept.
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        if (text[i] != '\\' || (next != '\\' && next != 'n' && next != 'r' && next != 'x')) {
            out += text[i];
        } else if (next == 'x') {
            const auto byte = hexByte(text, i + 2);
            if (!byte) {
                // Only the backslash is output; the loop then takes the x and what follows as
                // plain text, so "\xZZ" comes back unchanged.
                out += text[i];
                continue;
            }
            out += static_cast<char>(*byte);
            // With i on the backslash, 3 moves it to the last digit, and the loop's own step goes
            // past it.
            i += 3;
        } else {
            out += next == 'n' ? '\n' : next == 'r' ? '\r' : '\\';
            ++i;
        }
    }
    return out;
}

// Index of the first `wanted` outside an escape, or npos. Each backslash takes the next character
// with it, so in "[a\\]" the pair is passed over and the bracket at index 4 is found.
std::size_t findUnescaped(std::string_view text, char wanted) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\')
            ++i;
        else if (text[i] == wanted)
            return i;
    }
    return std::string_view::npos;
}

std::string_view trimSpacesAndTabs(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// One line of the file. Only `raw` is written back; name and value serve lookups and reads, so a
// changed entry needs a new raw.
struct Line {
    enum Kind { Other, Section, Entry } kind = Other;
    std::string name;   // section or entry name, unescaped
    std::string value;  // entry value, unescaped
    std::string raw;
};

Line parseLine(std::string raw) {
    Line line{Line::Other, {}, {}, std::move(raw)};
    const std::string_view text = trimSpacesAndTabs(line.raw);
    if (text.empty() || text[0] == ';' || text[0] == '#') return line;
    if (text[0] == '[') {
        const auto close = findUnescaped(text, ']');
        if (close != std::string_view::npos) {
            line.kind = Line::Section;
            // Trimmed before unescaping, so that blanks written as \x20 stay part of the name.
            line.name = unescape(trimSpacesAndTabs(text.substr(1, close - 1)));
        }
        return line;
    }
    const std::string_view whole(line.raw);
    const auto equals = findUnescaped(whole, '=');
    if (equals == std::string_view::npos) return line;
    line.kind = Line::Entry;
    line.name = unescape(trimSpacesAndTabs(whole.substr(0, equals)));
    // The value is not trimmed: "a = b" gives the name "a" and the value " b".
    line.value = unescape(whole.substr(equals + 1));
    return line;
}

std::vector<Line> readLines(const fs::path& path) {
    // A file that cannot be opened yields no characters, hence an empty list rather than an error.
    std::ifstream in(path, std::ios::binary);
    const std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<Line> lines;
    std::size_t start = 0;
    while (start < content.size()) {
        auto end = content.find('\n', start);
        if (end == std::string::npos) end = content.size();
        std::string raw = content.substr(start, end - start);
        // Drops the \r of a CRLF ending, which would otherwise end up in the value; joinLines ends
        // each line with \n alone.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        lines.push_back(parseLine(std::move(raw)));
        start = end + 1;
    }
    return lines;
}

// Index of the first entry `name` in the first section `section`, or where a
// new entry of that section goes (after its last non-blank line); npos when
// the section is missing.
struct Position {
    std::size_t index = std::string::npos;
    bool found = false;
};

// Both searches stop at their first match, so a repeated section or name further down is not seen.
Position locate(const std::vector<Line>& lines, std::string_view section, std::string_view name) {
    std::size_t i = 0;
    while (i < lines.size() &&
           !(lines[i].kind == Line::Section && sameIgnoringCase(lines[i].name, section)))
        ++i;
    if (i == lines.size()) return {};
    Position position{i + 1, false};
    for (++i; i < lines.size() && lines[i].kind != Line::Section; ++i) {
        if (lines[i].kind == Line::Entry && sameIgnoringCase(lines[i].name, name)) return {i, true};
        // Blank lines do not move the place, so for "[A]", "x=1", "", "[B]" a new entry goes to
        // index 2, ahead of the blank line.
        if (!trimSpacesAndTabs(lines[i].raw).empty()) position.index = i + 1;
    }
    return position;
}

std::string joinLines(const std::vector<Line>& lines) {
    std::string out;
    for (const Line& line : lines) out += line.raw + '\n';
    return out;
}

}  // namespace

IniFile::IniFile(fs::path path) : filePath(std::move(path)) {}

std::string IniFile::readString(std::string_view section, std::string_view name,
                                std::string_view defaultValue) const {
    const std::vector<Line> lines = readLines(filePath);
    const Position position = locate(lines, section, name);
    return position.found ? lines[position.index].value : std::string(defaultValue);
}

void IniFile::writeString(std::string_view section, std::string_view name, std::string_view value) {
    std::vector<Line> lines = readLines(filePath);
    Line entry{Line::Entry, std::string(name), std::string(value),
               escape(name, Part::Name) + '=' + escape(value, Part::Value)};
    const Position position = locate(lines, section, name);
    if (position.found) {
        // The whole line is replaced, so the name takes the spelling of this call.
        lines[position.index] = std::move(entry);
    } else if (position.index != std::string::npos) {
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(position.index), std::move(entry));
    } else {
        if (!lines.empty() && !trimSpacesAndTabs(lines.back().raw).empty()) lines.push_back(Line{});
        lines.push_back(
            Line{Line::Section, std::string(section), {}, '[' + escape(section, Part::Name) + ']'});
        lines.push_back(std::move(entry));
    }
    // The folder made and the file saved get one answer.
    const heldFolders::WriteOperation operation;
    heldFolders::checkBeforeWriting(filePath);
    if (filePath.has_parent_path()) createFolders(filePath.parent_path());
    writeFileAtomically(filePath, joinLines(lines));
}

fs::path iniPathForKey(std::string_view registryKey) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    // With <=, an empty key or one ending in a backslash gives a last empty part, skipped below;
    // `start` is then past the size and the loop ends.
    while (start <= registryKey.size()) {
        auto end = registryKey.find('\\', start);
        if (end == std::string_view::npos) end = registryKey.size();
        const std::string_view part = registryKey.substr(start, end - start);
        if (!part.empty() && part != "." && part != "..") {
            std::string name(part);
            std::replace(name.begin(), name.end(), '/', '_');
            parts.push_back(std::move(name));
        }
        start = end + 1;
    }
    // Tested after empty parts are skipped, so a leading backslash does not hide it.
    if (!parts.empty() && sameIgnoringCase(parts.front(), "Software")) parts.erase(parts.begin());
    fs::path path = configFolder();
    for (const std::string& part : parts) path /= part;
    // The extension is appended to the last part instead of replacing one, so "App 1.2" becomes
    // "App 1.2.ini". A key with no parts left maps to default.ini.
    return parts.empty() ? path / "default.ini" : path.replace_filename(parts.back() + ".ini");
}

}  // namespace platform
