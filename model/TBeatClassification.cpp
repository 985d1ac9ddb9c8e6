/*
 * Keeps the label vocabulary of a study's beat classes and counts classes and beats by label.
 * Basic labels and RR subtype names live in two process-wide tables; each object copies the basic
 * ones into its own list at construction, so they must be set first, and addSubtypeLabel appends
 * "basic/subtype" entries behind them. labelClass accepts a label only when this list has it, then
 * passes type and subtype to the class. Both counts gather their classes through the
 * implementation's iteration, which moves its shared position.
 */
#include "model/TBeatClassification.h"

#include <algorithm>
#include <array>

#include "model/TBeatClass.h"
#include "platform/Errors.h"
#include "platform/text/Text.h"
#include "platform/text/Translation.h"

namespace {

constexpr std::array<std::string_view, TBeatClassification::kTypeCount> kTypeCodes = {
    "%N", "%V", "%F", "%S", "%P", "%U"};

// Process-wide, written at start-up before any classification exists.
std::array<std::string, TBeatClassification::kTypeCount>& basicTypeLabels() {
    // Empty text marks a type whose label is not set yet; getBasicTypeLabel relies on this to
    // throw.
    static std::array<std::string, TBeatClassification::kTypeCount> labels;
    return labels;
}

constexpr std::array<std::string_view, TBeatClassification::kRRSubtypeCount> kRRSubtypeSources = {
    "RR indeterminado", "RR prematuro", "RR compensatorio", "RR normal"};

// Start as the Spanish source texts, so the engine labels classes without the
// application; the application replaces them with their translations.
std::array<std::string, TBeatClassification::kRRSubtypeCount>& rrSubtypeLabels() {
    static std::array<std::string, TBeatClassification::kRRSubtypeCount> labels = {
        std::string(kRRSubtypeSources[0]), std::string(kRRSubtypeSources[1]),
        std::string(kRRSubtypeSources[2]), std::string(kRRSubtypeSources[3])};
    return labels;
}

bool validType(int type) { return type >= 0 && type < TBeatClassification::kTypeCount; }

// Without a slash, find gives npos and substr keeps the whole label; "V/a/b" gives "V".
std::string_view basicPart(std::string_view label) { return label.substr(0, label.find('/')); }

[[noreturn]] void fail(const char* operation, const char* message) {
    throw EHolterError(std::string("TBeatClassification::") + operation + " : " + message);
}

}  // namespace

std::string_view typeCode(int type) { return validType(type) ? kTypeCodes[type] : ""; }

std::string typeLabel(int type) {
    return validType(type) ? platform::translateIn("TypeLabels", kTypeCodes[type]) : "";
}

TBeatClassification::TBeatClassification(TSignal* signal, TBeatList* beatList)
    : signal(signal), beatList(beatList) {
    // Entries 0 to 5 have their type code as index, which getLabelType depends on, so subtype
    // entries may only follow them. These are copies: a basic label set later does not change this
    // list.
    for (int type = 0; type < kTypeCount; ++type) labels.push_back(getBasicTypeLabel(type));
}

void TBeatClassification::setBasicTypeLabel(int type, std::string_view label) {
    if (label.empty()) fail("setBasicTypeLabel", "la etiqueta especificada es vacía");
    if (!validType(type)) fail("setBasicTypeLabel", "el código de tipo no es válido");
    auto& all = basicTypeLabels();
    // Unset entries are empty and label is not, so they cannot match. Ignoring case here keeps
    // getLabelType unambiguous: with both "N" and "n" in use it would answer the lower type for
    // either.
    if (std::any_of(all.begin(), all.end(), [label](const std::string& used) {
            return platform::sameIgnoringCase(used, label);
        }))
        fail("setBasicTypeLabel", "la etiqueta especificada ya fue utilizada");
    all[type] = std::string(label);
}

std::string TBeatClassification::getBasicTypeLabel(int type) {
    // addSubtypeLabel recognises a bad type by this empty result, since an unset label throws
    // instead.
    if (!validType(type)) return {};
    const std::string& label = basicTypeLabels()[type];
    if (label.empty())
        fail("getBasicTypeLabel", "la etiqueta de tipo especificada no fue asignada");
    return label;
}

void TBeatClassification::setRRSubtypeLabel(int which, std::string_view label) {
    if (which >= 0 && which < kRRSubtypeCount) rrSubtypeLabels()[which] = std::string(label);
}

std::string TBeatClassification::getRRSubtypeLabel(int which) {
    return which >= 0 && which < kRRSubtypeCount ? rrSubtypeLabels()[which] : std::string();
}

std::string TBeatClassification::currentSubtypeLabel(std::string_view stored) {
    // The match ignores case: "rr PREMATURO" finds entry 1 and returns whatever setRRSubtypeLabel
    // put there.
    for (int which = 0; which < kRRSubtypeCount; ++which)
        if (platform::sameIgnoringCase(stored, kRRSubtypeSources[which]))
            return rrSubtypeLabels()[which];
    return std::string(stored);
}

std::string TBeatClassification::storedSubtypeLabel(std::string_view current) {
    // Compares exactly, unlike currentSubtypeLabel, so text that differs only in case is kept as
    // written. If two RR labels are equal, the lower index wins.
    for (int which = 0; which < kRRSubtypeCount; ++which)
        if (current == rrSubtypeLabels()[which]) return std::string(kRRSubtypeSources[which]);
    return std::string(current);
}

int TBeatClassification::countClasses(std::string_view label) {
    return static_cast<int>(classesLabelled(label).size());
}

int TBeatClassification::countBeats(std::string_view label) {
    int count = 0;
    for (const TBeatClass* c : classesLabelled(label)) count += c->getBeatCount();
    return count;
}

// Walks to the end before returning, so the counts work on a finished list and not inside the
// iteration. A caller that is itself between getFirstClass and getNextClass loses its place.
std::vector<TBeatClass*> TBeatClassification::classesLabelled(std::string_view label) {
    std::vector<TBeatClass*> found;
    for (TBeatClass* c = getFirstClass(); c != nullptr; c = getNextClass())
        if (label.empty() || platform::sameIgnoringCase(c->getLabel(), label)) found.push_back(c);
    return found;
}

void TBeatClassification::labelClass(int classId, std::string_view label) {
    TBeatClass* target = getClass(classId);
    if (target == nullptr) return;
    if (label.empty()) fail("labelClass", "la etiqueta no puede ser vacía");
    // getLabelType looks at the basic part only, so hasLabel must still check the subtype. Both
    // run before setLabel, so a rejected label leaves the class as it was.
    const int type = getLabelType(label);
    if (type < 0) fail("labelClass", "etiqueta inválida (tipo inválido)");
    if (!hasLabel(label)) fail("labelClass", "etiqueta inválida (subtipo inexistente)");
    // Splits at the first slash: "V/a/b" passes the subtype "a/b", and a plain "V" passes an empty
    // one.
    const std::size_t slash = label.find('/');
    target->setLabel(type, slash == std::string_view::npos ? "" : label.substr(slash + 1));
}

int TBeatClassification::getLabelType(std::string_view label) const {
    const std::string_view basic = basicPart(label);
    // Stops at kTypeCount because later entries carry subtypes and their index is no type code.
    for (int type = 0; type < kTypeCount; ++type)
        if (platform::sameIgnoringCase(labels[type], basic)) return type;
    return -1;
}

std::string TBeatClassification::getLabel(int index) const {
    return index >= 0 && index < getLabelCount() ? labels[index] : std::string();
}

void TBeatClassification::addSubtypeLabel(int type, std::string_view subtype) {
    if (subtype.empty()) fail("addSubtypeLabel", "la etiqueta no puede ser vacía");
    const std::string basic = getBasicTypeLabel(type);
    if (basic.empty()) fail("addSubtypeLabel", "código de tipo inválido");
    std::string entry = basic + "/" + std::string(subtype);
    // An entry equal but for case counts as present, so the first spelling stays listed.
    if (!hasLabel(entry)) labels.push_back(std::move(entry));
}

bool TBeatClassification::hasLabel(std::string_view label) const {
    return std::any_of(labels.begin(), labels.end(), [label](const std::string& entry) {
        return platform::sameIgnoringCase(entry, label);
    });
}
