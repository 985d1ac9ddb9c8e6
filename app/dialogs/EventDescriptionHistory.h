#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The history of event descriptions ("EVENTDESCRIPTIONS.AC"): one description
// per line, CR LF line ends, sorted and unique without regard to letter case.
// The file keeps the encoding it was read in: a UTF-8 or UTF-16 byte-order
// mark is written back with its encoding; a file without one is ISO-8859-1.
class EventDescriptionHistory {
public:
    enum class Encoding { Latin1, Utf8Bom, Utf16LeBom, Utf16BeBom };

    enum class Loaded { Read, Absent, Unreadable };
    // Replaces the entries by the file's lines (Read). Nothing changes when
    // the file is not there (Absent) or cannot be read right now
    // (Unreadable: a drive or share that fails its reads); after the latter
    // nothing is saved until a load has read it.
    Loaded load(const std::filesystem::path& path);
    // Writes every entry; false when the file cannot be written, or could
    // not be read at the last load (nothing written over it then).
    bool save(const std::filesystem::path& path) const;
    // Whether the last load could not read the file.
    bool unread() const { return keptUnread; }

    // True when `text` was added (no entry equals it ignoring letter case).
    bool add(const std::string& text);
    bool contains(const std::string& text) const;

    const std::vector<std::string>& entries() const { return lines; }
    Encoding encoding() const { return fileEncoding; }

private:
    std::vector<std::string> lines;  // UTF-8, in case-insensitive order
    Encoding fileEncoding = Encoding::Latin1;
    bool keptUnread = false;
};
