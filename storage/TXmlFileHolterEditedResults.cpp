/*
 * Four in-memory maps hold edited numbers, keyed by name alone or together with a channel, a group
 * or both, and one XML document carries them between sessions. Construction either writes an empty
 * document or fills the maps through readFile and readChild. After that the has, get, set, remove
 * and clear methods work on the maps alone, and the edits reach the disk when a save gets to
 * writeFile. readChild and writeFile must agree on element and attribute names, or saved values
 * would be skipped at the next read.
 */
#include "storage/TXmlFileHolterEditedResults.h"

#include <cmath>
#include <optional>
#include <string_view>
#include <tuple>

#include "platform/end/UnsavedWork.h"
#include "platform/files/Xml.h"
#include "platform/numbers/NumberText.h"
#include "platform/text/Translation.h"
#include "storage/DocumentFile.h"

namespace {

// Written as the root by writeFile and handed to refuseForeignDocument by readFile, so both sides
// use the same name.
constexpr const char* kEditedResultsRoot = "holterEditedResults";

// Missing keys read as 0.0 without being stored: a read must never create an
// override that a later save would write and the tables would show.
template <typename Map, typename Key>
double valueOr0(const Map& map, const Key& key) {
    // A result of 0.0 does not tell a missing key from an override stored as 0; the has methods
    // do.
    const auto found = map.find(key);
    return found == map.end() ? 0.0 : found->second;
}

// The words std::to_chars writes for values that are no finite number ("inf",
// "-inf", "nan", "-nan"); a value that overflowed when it was read is saved as
// "inf" and must read back as such, not as 0.
std::optional<double> nonFiniteValue(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    // Blank text is left to the ordinary number conversion; going on would call front() on an
    // empty view.
    if (first == std::string_view::npos) return std::nullopt;
    text.remove_prefix(first);
    // The sign comes off before the word is compared: "-inf" leaves "inf" with negative set and
    // gives -HUGE_VAL.
    const bool negative = text.front() == '-';
    if (negative || text.front() == '+') text.remove_prefix(1);
    // This is a case-sensitive prefix test: "infinity" matches too, while "INF" falls through to
    // the ordinary conversion.
    if (text.starts_with("inf")) return negative ? -HUGE_VAL : HUGE_VAL;
    // The sign of a NaN is kept, so a "-nan" that was read does not turn into "nan".
    if (text.starts_with("nan")) return negative ? -std::nan("") : std::nan("");
    return std::nullopt;
}

// The text and the integer attributes go through atof/atol-like conversions:
// a text that holds no number reads as 0 without complaint.
double elementValue(const pugi::xml_node& element) {
    // The string must be a named local, because nonFiniteValue looks at its characters through a
    // view.
    const std::string text = platform::textContent(element);
    return nonFiniteValue(text).value_or(platform::leadingDouble(text));
}

int intAttribute(const pugi::xml_node& element, const char* name) {
    // pugixml gives an empty string, not a null pointer, for an absent attribute. readChild checks
    // presence first, so in practice only an attribute that is there but empty gets here as empty
    // text.
    return platform::leadingInt(element.attribute(name).value());
}

// Tests presence only: an element with name="" passes and is stored under the empty name.
bool hasAttributes(const pugi::xml_node& element, std::initializer_list<const char*> names) {
    for (const char* name : names)
        if (!element.attribute(name)) return false;
    return true;
}

// Returns the new element so that writeFile can add the channel and group attributes to it.
pugi::xml_node appendValue(pugi::xml_node root, const char* elementName, const std::string& name,
                           double value) {
    // Precision is lost here: 123.4567 is written as 123.457, and that is what the next read
    // returns.
    pugi::xml_node element =
        platform::appendTextElement(root, elementName, platform::formatG(value));
    element.append_attribute("name").set_value(name.c_str());
    return element;
}

// A pugi::xml_node is a handle, so the attribute lands in the document although the element is
// passed by value.
void setIntAttribute(pugi::xml_node element, const char* name, int value) {
    element.append_attribute(name).set_value(platform::formatInt(value).c_str());
}

}  // namespace

// The numbers of a key decide before its name; names compare as unsigned
// bytes, which std::string's ordering does.
bool TXmlFileHolterEditedResults::GroupValue::operator<(const GroupValue& other) const {
    // The map takes two keys as equal when neither is less, so each field of the key must take
    // part. Group 1 with name "b" sorts before group 2 with name "a", and writeFile emits the
    // elements in this same order.
    return std::tie(groupIndex, name) < std::tie(other.groupIndex, other.name);
}

bool TXmlFileHolterEditedResults::ChannelValue::operator<(const ChannelValue& other) const {
    return std::tie(channel, name) < std::tie(other.channel, other.name);
}

bool TXmlFileHolterEditedResults::ChannelGroupValue::operator<(
    const ChannelGroupValue& other) const {
    // Channel decides first, then group, then name: channel 0, group 5 comes before channel 1,
    // group 0. The fields are declared in another order, name first, and the braced keys below
    // follow the declaration.
    return std::tie(channel, groupIndex, name) <
           std::tie(other.channel, other.groupIndex, other.name);
}

TXmlFileHolterEditedResults::TXmlFileHolterEditedResults(const std::filesystem::path& path,
                                                         bool create)
    : path(path) {
    // The maps are still empty here, so writeFile produces the bare root. An exception from either
    // branch leaves the constructor, and no half-read object remains.
    if (create)
        writeFile();
    else
        readFile();
}

bool TXmlFileHolterEditedResults::hasValue(const std::string& name) {
    return values.contains(name);
}

bool TXmlFileHolterEditedResults::hasGroupValue(const std::string& name, int group) {
    return groupValues.contains({name, group});
}

bool TXmlFileHolterEditedResults::hasChannelValue(const std::string& name, int channel) {
    return channelValues.contains({name, channel});
}

bool TXmlFileHolterEditedResults::hasChannelGroupValue(const std::string& name, int channel,
                                                       int group) {
    // Channel and group are both int, so swapping them would compile and look up another key. The
    // order must match the struct: name, channel, group.
    return channelGroupValues.contains({name, channel, group});
}

double TXmlFileHolterEditedResults::getValue(const std::string& name) {
    return valueOr0(values, name);
}

double TXmlFileHolterEditedResults::getGroupValue(const std::string& name, int group) {
    return valueOr0(groupValues, GroupValue{name, group});
}

double TXmlFileHolterEditedResults::getChannelValue(const std::string& name, int channel) {
    return valueOr0(channelValues, ChannelValue{name, channel});
}

double TXmlFileHolterEditedResults::getChannelGroupValue(const std::string& name, int channel,
                                                         int group) {
    return valueOr0(channelGroupValues, ChannelGroupValue{name, channel, group});
}

// Adds the override or replaces the one there, in memory only; the file keeps its old value until
// a save.
void TXmlFileHolterEditedResults::setValue(const std::string& name, double value) {
    values[name] = value;
}

void TXmlFileHolterEditedResults::setGroupValue(const std::string& name, int group, double value) {
    groupValues[{name, group}] = value;
}

void TXmlFileHolterEditedResults::setChannelValue(const std::string& name, int channel,
                                                  double value) {
    channelValues[{name, channel}] = value;
}

void TXmlFileHolterEditedResults::setChannelGroupValue(const std::string& name, int channel,
                                                       int group, double value) {
    channelGroupValues[{name, channel, group}] = value;
}

// Removing an absent name does nothing. A removed one disappears from the file at the next save,
// since the document is always written whole.
void TXmlFileHolterEditedResults::removeValue(const std::string& name) { values.erase(name); }

void TXmlFileHolterEditedResults::removeGroupValue(const std::string& name, int group) {
    groupValues.erase({name, group});
}

void TXmlFileHolterEditedResults::removeChannelValue(const std::string& name, int channel) {
    channelValues.erase({name, channel});
}

void TXmlFileHolterEditedResults::removeChannelGroupValue(const std::string& name, int channel,
                                                          int group) {
    channelGroupValues.erase({name, channel, group});
}

// Empties memory only; a save after it leaves a document with no values under its root.
void TXmlFileHolterEditedResults::clear() {
    values.clear();
    groupValues.clear();
    channelValues.clear();
    channelGroupValues.clear();
}

// The base class drives the write and keeps track of a failure; this class supplies writeWhole,
// which is writeFile, and changesName.
void TXmlFileHolterEditedResults::save() { saveKeepingFailure(); }

std::string TXmlFileHolterEditedResults::changesName() const {
    return platform::unsavedWork::named(platform::translate("los resultados editados (%s)"), path);
}

// A root of another name is some other document when nothing of it reads
// (refuseForeignDocument); only the root's direct children count; an
// element that lacks one of its attributes is skipped, never taken for
// another kind. Later elements replace earlier ones of the same key.
void TXmlFileHolterEditedResults::readFile() {
    // Returns before the parser is asked for a file that is not there, leaving the four maps
    // empty.
    if (isDocumentFileMissing(path)) return;
    // The document must outlive the loop, because the nodes handed to readChild are handles into
    // it.
    const auto doc = platform::parseXmlFile(path, kMaxDocumentFileBytes);
    for (pugi::xml_node child : doc->document_element().children())
        if (child.type() == pugi::node_element) readChild(child);
    // Has to follow the loop: its third argument tells whether at least one value was read, which
    // decides about a root of another name.
    refuseForeignDocument(*doc, kEditedResultsRoot,
                          !values.empty() || !groupValues.empty() || !channelValues.empty() ||
                              !channelGroupValues.empty(),
                          path);
}

void TXmlFileHolterEditedResults::readChild(const pugi::xml_node& element) {
    const std::string_view tag = element.name();
    const std::string name = element.attribute("name").value();
    // Each branch tests the tag together with its required attributes; further attributes are
    // ignored.
    if (tag == "value" && hasAttributes(element, {"name"})) {
        values[name] = elementValue(element);
    } else if (tag == "groupValue" && hasAttributes(element, {"name", "groupIndex"})) {
        // An index without a number reads as 0, so such an element replaces an earlier one of the
        // same name in group 0.
        groupValues[{name, intAttribute(element, "groupIndex")}] = elementValue(element);
    } else if (tag == "channelValue" && hasAttributes(element, {"name", "channel"})) {
        channelValues[{name, intAttribute(element, "channel")}] = elementValue(element);
    } else if (tag == "channelGroupValue" &&
               hasAttributes(element, {"name", "channel", "groupIndex"})) {
        const ChannelGroupValue key{name, intAttribute(element, "channel"),
                                    intAttribute(element, "groupIndex")};
        channelGroupValues[key] = elementValue(element);
    }
}

void TXmlFileHolterEditedResults::writeFile() const {
    pugi::xml_document doc;
    // The root is appended even when the maps are empty, so the result is still a well-formed
    // document that readFile accepts.
    pugi::xml_node root = doc.append_child(kEditedResultsRoot);
    for (const auto& [name, value] : values) appendValue(root, "value", name, value);
    for (const auto& [key, value] : groupValues)
        setIntAttribute(appendValue(root, "groupValue", key.name, value), "groupIndex",
                        key.groupIndex);
    for (const auto& [key, value] : channelValues)
        setIntAttribute(appendValue(root, "channelValue", key.name, value), "channel", key.channel);
    for (const auto& [key, value] : channelGroupValues) {
        pugi::xml_node element = appendValue(root, "channelGroupValue", key.name, value);
        setIntAttribute(element, "channel", key.channel);
        setIntAttribute(element, "groupIndex", key.groupIndex);
    }
    // The tree is complete before the disk is touched, so a failure while building it leaves the
    // file as it was.
    platform::saveXmlFile(doc, path);
}
