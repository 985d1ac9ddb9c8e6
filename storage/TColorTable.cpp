/*
 * Keeps colour groups in a map and moves them to and from an XML file, falling back on text
 * assembled from a built-in table. A group leaves the map by way of the retired list, which keeps
 * pointers to it valid. Loading and saving end with a by-value snapshot of the map, and a failed
 * save rebuilds the map from it. The object has a single cursor, so two walks over the names
 * cannot run side by side.
 */
#include "storage/TColorTable.h"

#include <array>
#include <string_view>

#include "platform/files/AtomicFile.h"
#include "platform/files/Folders.h"
#include "platform/files/Xml.h"
#include "platform/numbers/NumberText.h"
#include "storage/TableFile.h"

namespace {

// One row holds an entry's value for five groups: in the Grid row, values[1] is 8421504, the value
// for "Dark".
struct BuiltInEntry {
    std::string_view list;
    std::string_view name;
    std::array<int, 5> values;  // in the order of kBuiltInGroups
};

// The built-in file lists its groups in this order (not in key order).
constexpr std::array<std::string_view, 5> kBuiltInGroups = {"Blue", "Dark", "default", "Green",
                                                            "Negative"};

// Serves both as the source of the default text and as the list of entries isUsable demands. A row
// added here therefore makes groups from existing files unusable until they hold that entry too.
// The declared size must equal the number of rows, since a blank row would name no list.
constexpr std::array<BuiltInEntry, 22> kBuiltInEntries = {{
    {"colorBase", "Signal", {0, 16777215, 0, 0, 16777215}},
    {"colorBase", "Background", {16775924, 64, 16777215, 15329769, 0}},
    {"colorBase", "Grid", {13264386, 8421504, 11184810, 16735838, 128}},
    {"colorBase", "WeakSignal", {16777215, 0, 16777215, 16777215, 0}},
    {"colorBase", "Highlight", {3618615, 3618615, 3618615, 3618615, 3618615}},
    {"colorBase", "BackSelect", {15000804, 12632256, 15790320, 15000804, 8421504}},
    {"colorBase", "SignalSelect", {8421504, 16777215, 8421504, 8421504, 8421504}},
    {"colorBase", "selGrid", {12632256, 16777215, 12632256, 12632256, 12632256}},
    {"colorBase", "baseline", {0, 16777215, 0, 0, 16777215}},
    {"colorBase", "TimeLabel", {8421504, 12632256, 8421504, 8421504, 12632256}},
    {"colorBase", "NameLabel", {8421504, 12632256, 8421504, 8421504, 12632256}},
    {"colorPoint", "PLabel", {255, 255, 255, 255, 255}},
    {"colorPoint", "QLabel", {16711680, 16711680, 16711680, 16711680, 16711680}},
    {"colorPoint", "RLabel", {32768, 32768, 32768, 32768, 32768}},
    {"colorPoint", "SLabel", {128, 128, 128, 128, 128}},
    {"colorPoint", "TLabel", {8388736, 8388736, 8388736, 8388736, 8388736}},
    {"colorClass", "Normal", {0, 16777215, 0, 0, 16777215}},
    {"colorClass", "Ventricular", {255, 255, 255, 255, 255}},
    {"colorClass", "Supra ventricular", {16711680, 16711680, 16711680, 16711680, 16711680}},
    {"colorClass", "Indeterminado", {49087, 49087, 49087, 49087, 49087}},
    {"colorClass", "Fusion", {127, 127, 127, 127, 127}},
    {"colorClass", "Marcapasos", {0, 0, 0, 0, 0}},
}};

// The built-in text is written in single quotes with explicit end tags, a
// form our XML writer does not produce, so it is assembled here.
std::string builtInGroupText(std::size_t group) {
    std::string text =
        "<colorGroup name='" + std::string(kBuiltInGroups[group]) + "' selected='0'>";
    // Names go into the text without XML escaping, so the table must not hold quotes, ampersands
    // or angle brackets.
    for (const BuiltInEntry& entry : kBuiltInEntries) {
        const std::string list(entry.list);
        text += "<" + list + " name='" + std::string(entry.name) + "' value='" +
                platform::formatInt(entry.values[group]) + "'></" + list + ">";
    }
    return text + "</colorGroup>";
}

std::string makeDefaultText() {
    std::string text = "<?xml version='1.0' encoding='ISO-8859-1'?><ecgColorTable version='1'>";
    for (std::size_t group = 0; group < kBuiltInGroups.size(); ++group)
        text += builtInGroupText(group);
    return text + "</ecgColorTable>";
}

// The list of `group` that entries of that element name go to; null for any
// other element.
template <class Group>
auto listNamed(Group& group, std::string_view element) -> decltype(&group.colorBase) {
    // For a const group the result points to a const list, which lets isUsable share this lookup
    // with readGroup.
    if (element == "colorBase") return &group.colorBase;
    if (element == "colorPoint") return &group.colorPoint;
    if (element == "colorClass") return &group.colorClass;
    return nullptr;
}

void appendEntries(pugi::xml_node element, std::string_view tag, const TNameValueList& list) {
    for (const auto& [name, value] : list.entries()) {
        // The copy supplies the terminating null that pugixml needs and a string_view does not
        // promise.
        pugi::xml_node entry = element.append_child(std::string(tag).c_str());
        entry.append_attribute("name") = name.c_str();
        entry.append_attribute("value") = value.c_str();
    }
}

// Works from the text in memory, so the fallback exists before load and whatever state the file is
// in. Going through readGroup gives it the same line layout as a loaded group.
EcgColorData readBuiltInDefault() {
    const auto doc = platform::parseXmlText(TColorTable::defaultText());
    EcgColorData group;
    TColorTable::readGroup(
        doc->document_element().find_child_by_attribute("colorGroup", "name", "default"), group);
    return group;
}

}  // namespace

// Members are initialised in declaration order, so groups must stay declared before cursor.
// Starting at the end makes nextName give null until firstName is called.
TColorTable::TColorTable(std::filesystem::path path)
    : path(std::move(path)), cursor(groups.end()), builtIn(readBuiltInDefault()) {}

const std::string& TColorTable::defaultText() {
    static const std::string text = makeDefaultText();
    return text;
}

void TColorTable::load() {
    if (!platform::fileExists(path)) writeDefault();
    readFile();
}

void TColorTable::writeDefault() { platform::writeFileAtomically(path, defaultText()); }

void TColorTable::readFile() {
    // A damaged file, or some other document holding no group, has been
    // moved aside; the schemes start again from the built-in table instead
    // of an empty one that the next save would keep.
    auto doc = parseTableFile(path);
    if (doc && setAsideWhenForeign(*doc, "ecgColorTable",
                                   !doc->document_element().child("colorGroup").empty(), path))
        doc.reset();
    // A file that did not parse and a foreign one just moved aside both arrive here as null and
    // take the same way out.
    if (!doc) {
        writeDefault();
        doc = platform::parseXmlFile(path);
    }
    for (pugi::xml_node element : doc->document_element().children("colorGroup")) {
        auto group = std::make_shared<EcgColorData>();
        readGroup(element, *group);
        // Copied first, because the move in the next call could be evaluated before group->name
        // and leave a null pointer. Of two groups with one name, the later in the file keeps the
        // entry.
        const std::string key = group->name;
        enter(key, std::move(group));
    }
    rememberSaved();
}

// Copies the groups themselves, not the pointers, so that edits made through a pointer handed out
// do not reach the snapshot.
void TColorTable::rememberSaved() {
    saved.clear();
    for (const auto& [key, group] : groups) saved.emplace(key, *group);
}

// The rebuilt groups are new objects: a pointer taken earlier still works but now leads to a
// retired group, and find must be called again to reach the one in the table.
void TColorTable::restoreSaved() {
    for (auto& entry : groups) retire(std::move(entry.second));
    groups.clear();
    for (const auto& [key, group] : saved)
        groups.emplace(key, std::make_shared<EcgColorData>(group));
    cursor = groups.end();
}

void TColorTable::readGroup(pugi::xml_node element, EcgColorData& group) {
    group.name = element.attribute("name").value();
    // Only the exact text "1" selects; a missing attribute reads as empty and gives false.
    group.selected = std::string_view(element.attribute("selected").value()) == "1";
    for (pugi::xml_node entry : element.children()) {
        TNameValueList* list = listNamed(group, entry.name());
        // What is passed over here is not kept anywhere, so the next save drops it from the file.
        if (entry.type() != pugi::node_element || list == nullptr) continue;
        const std::string name = entry.attribute("name").value();
        // A name=value line cannot hold a name with "=" (only a damaged or
        // hand-edited file has one): kept, it would split into another entry
        // and change the table again on every save and load.
        if (name.find('=') != std::string::npos) continue;
        // Each entry adds its bare name as a line of its own, then sets its
        // value: the layout that the colour-code dialog counts on.
        list->lines.push_back(name);
        list->setValue(name, entry.attribute("value").value());
    }
}

void TColorTable::writeGroup(pugi::xml_node element, const EcgColorData& group) {
    appendEntries(element, "colorBase", group.colorBase);
    appendEntries(element, "colorPoint", group.colorPoint);
    appendEntries(element, "colorClass", group.colorClass);
}

void TColorTable::save() {
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("ecgColorTable");
    root.append_attribute("version") = "1";
    for (const auto& entry : groups) {
        pugi::xml_node element = root.append_child("colorGroup");
        // Writes the current name, not the key: a group keyed "A" and renamed "B" stays under "A"
        // in memory, but is entered as "B" when the file is next loaded.
        element.append_attribute("name") = entry.second->name.c_str();
        element.append_attribute("selected") = "0";
        writeGroup(element, *entry.second);
    }
    // Set before the write, so that success and failure leave the cursor in the same place.
    cursor = groups.end();
    try {
        platform::saveXmlFile(doc, path);
    } catch (...) {
        restoreSaved();
        throw;
    }
    // Reached only after a successful write; taken earlier, the snapshot would hold the very
    // changes a failure has to undo.
    rememberSaved();
}

const char* TColorTable::firstName() {
    cursor = groups.begin();
    return nextName();
}

const char* TColorTable::nextName() {
    if (cursor == groups.end()) return nullptr;
    // The cursor has moved on before the caller sees the name, so the group just returned can be
    // removed without disturbing the walk.
    return (cursor++)->second->name.c_str();
}

// Compares current names one by one, since a lookup by key would miss a group renamed in place.
EcgColorData* TColorTable::find(std::string_view name) const {
    for (const auto& entry : groups)
        if (entry.second->name == name) return entry.second.get();
    return nullptr;
}

bool TColorTable::add(const std::string& source, const std::string& name) {
    const auto found = groups.find(source);
    if (found == groups.end()) return true;
    // The copy is complete before enter retires anything, so a source equal to name works too and
    // puts a new object in the entry.
    auto copy = std::make_shared<EcgColorData>(*found->second);
    copy->name = name;
    enter(name, std::move(copy));
    return true;
}

bool TColorTable::remove(const std::string& name) {
    const auto found = groups.find(name);
    if (found == groups.end()) return true;
    // Erasing invalidates an iterator to the entry, so a cursor standing on it has to step on
    // first.
    if (cursor == found) ++cursor;
    // Must precede the erase, which could otherwise drop the last owner of a group that callers
    // still point to.
    retire(found->second);
    groups.erase(found);
    return true;
}

// A named group lacking only "Grid" is passed over as a whole in favour of "default"; its gaps are
// not filled. The last resort lies outside the map, so changes made to it are not saved.
EcgColorData* TColorTable::groupInUse(std::string_view name) {
    for (EcgColorData* group : {find(name), find("default")})
        if (group != nullptr && isUsable(*group)) return group;
    return &builtIn;
}

// Nothing is taken out of this list again, so it grows with each replaced or removed group.
void TColorTable::retire(std::shared_ptr<EcgColorData> group) {
    retired.push_back(std::move(group));
}

void TColorTable::enter(const std::string& key, std::shared_ptr<EcgColorData> group) {
    // A new key gets an empty slot, which leaves nothing to retire; a known key yields its old
    // group first.
    auto& slot = groups[key];
    if (slot) retire(std::move(slot));
    slot = std::move(group);
}

bool TColorTable::isUsable(const EcgColorData& group) {
    for (const BuiltInEntry& entry : kBuiltInEntries) {
        // The dereference relies on the built-in rows naming only the three lists listNamed knows.
        // Further entries in the group are not looked at.
        if (!EcgColorData::colorValue(*listNamed(group, entry.list), entry.name)) return false;
    }
    return true;
}
