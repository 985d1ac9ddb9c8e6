#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "storage/EcgColorData.h"

// The named ECG colour schemes of the database, kept in the file "COLORS"
// (root "ecgColorTable" version "1"; one "colorGroup" with "name" and
// "selected" per group; "colorBase", "colorPoint" and "colorClass" children
// with "name" and "value"). A missing file is first written with the built-in
// table of five groups (a fixed 6387-byte text). A file that does not parse,
// or of another root element holding no "colorGroup", is moved aside under a
// dated name and replaced by the built-in table, so the schemes are never
// silently lost.
//
// Groups are entered under a key: their name when they entered the table
// (loading or copying). Keys order the table by unsigned byte values, so the
// built-in groups list as "Blue", "Dark", "Green", "Negative", "default".
// A holder may rename a group in place; find sees the new name, add and
// delete still the key. Every group ever made stays alive until the table
// dies, so a pointer handed out never dangles. Only save() writes the file
// after load(). UI thread only.
class TColorTable {
public:
    explicit TColorTable(std::filesystem::path path);
    TColorTable(const TColorTable&) = delete;
    TColorTable& operator=(const TColorTable&) = delete;

    // The built-in table's exact text (no terminator, no final line break).
    static const std::string& defaultText();

    // Writes the built-in text when the file is missing, then reads the file.
    // Throws EHolterError when a file cannot be written or moved aside.
    void load();
    // Replaces the file with the built-in text.
    void writeDefault();
    // Writes every group in key order, each with its current name and
    // "selected" "0". Throws EHolterError when the file cannot be written:
    // the old file stays, and the table in memory becomes again what it last
    // read or wrote (the groups changed since are retired, so pointers held
    // to them stay valid). Leaves the cursor past the end.
    void save();

    // The cursor over the table in key order: the current name of the group
    // at the cursor, advancing it; null past the end (also for an empty
    // table). The text stays valid until the group's name changes.
    const char* firstName();
    const char* nextName();

    // The first group in key order whose current name equals `name`
    // exactly; null when none does.
    EcgColorData* find(std::string_view name) const;
    // Enters a copy of the group keyed `source` under `name` (replacing an
    // entry of that key). An absent source changes nothing. Always true.
    bool add(const std::string& source, const std::string& name);
    // Removes the entry keyed `name`; absent names change nothing. Always true.
    bool remove(const std::string& name);

    // The group to draw with when the settings name `name`: that group, else
    // "default", else the built-in "default", whichever first is usable (every
    // entry of the built-in group present with a whole-number value). Never
    // null.
    EcgColorData* groupInUse(std::string_view name);

    std::size_t size() const { return groups.size(); }

    static void readGroup(pugi::xml_node element, EcgColorData& group);
    static void writeGroup(pugi::xml_node element, const EcgColorData& group);

private:
    void readFile();
    void rememberSaved();
    void restoreSaved();
    void retire(std::shared_ptr<EcgColorData> group);
    void enter(const std::string& key, std::shared_ptr<EcgColorData> group);
    static bool isUsable(const EcgColorData& group);

    std::filesystem::path path;
    std::map<std::string, std::shared_ptr<EcgColorData>> groups;
    // The groups as the file holds them, by key.
    std::map<std::string, EcgColorData> saved;
    // Groups taken out of the table, kept for their holders.
    std::vector<std::shared_ptr<EcgColorData>> retired;
    std::map<std::string, std::shared_ptr<EcgColorData>>::const_iterator cursor;
    // The built-in "default", the last resort of groupInUse.
    EcgColorData builtIn;
};
