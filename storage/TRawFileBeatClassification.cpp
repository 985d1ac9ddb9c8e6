#include "storage/TRawFileBeatClassification.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <string_view>
#include <vector>

#include "model/TBeat.h"
#include "model/TBeatClass.h"
#include "model/TBeatList.h"
#include "model/TSignal.h"
#include "platform/Log.h"
#include "platform/end/UnsavedWork.h"
#include "platform/files/AtomicFile.h"
#include "platform/numbers/NumberText.h"
#include "platform/text/Text.h"
#include "platform/text/TextCodec.h"
#include "platform/text/Translation.h"
#include "storage/ByteReader.h"
#include "storage/ByteWriter.h"
#include "storage/RawFile.h"
#include "storage/ReadOnlyBeatList.h"
#include "storage/TFixedRecordBeatList.h"
#include "storage/TableFile.h"

namespace {

constexpr std::size_t kLabelField = 64;

struct StoredLabel {
    int type = TBeatClassification::INDETERMINATE;
    std::string subtype;
};

// "%" + an upper-case letter of a type code, then "/" and the subtype; files
// of older versions stored the whole label name, which maps to a type only.
StoredLabel parseLabel(std::string_view text) {
    StoredLabel label;
    if (!text.empty() && text.front() == '%') {
        constexpr std::string_view kCodes = "NVFSP";
        const std::size_t type = text.size() > 1 ? kCodes.find(text[1]) : std::string_view::npos;
        if (type != std::string_view::npos) label.type = static_cast<int>(type);
        const std::size_t slash = text.find('/');
        if (slash != std::string_view::npos) label.subtype = text.substr(slash + 1);
        return label;
    }
    const std::pair<std::string_view, int> kOldNames[] = {
        {"Normal", TBeatClassification::NORMAL},
        {"Ventricular", TBeatClassification::VENTRICULAR},
        {"Supra ventricular", TBeatClassification::SUPRAVENTRICULAR},
        {"Marcapasos", TBeatClassification::PACED}};
    for (const auto& [name, type] : kOldNames)
        if (platform::sameIgnoringCase(text, name)) label.type = type;
    return label;
}

// A class never labelled (type -1) is stored as indeterminate, without subtype.
std::string labelText(const TBeatClass& beatClass) {
    const std::string_view code = typeCode(beatClass.getType());
    if (code.empty()) return std::string(typeCode(TBeatClassification::INDETERMINATE));
    std::string text(code);
    if (!beatClass.getSubtype().empty())
        text += "/" + TBeatClassification::storedSubtypeLabel(beatClass.getSubtype());
    return text;
}

}  // namespace

TRawFileBeatClassification::TRawFileBeatClassification(TSignal* signal, TBeatList* beatList,
                                                       const char* path, int mode)
    : TBeatClassification(signal, beatList),
      path(path != nullptr ? path : ""),
      replaced(this->path),
      cursor(classes.end()),
      unclassifiedClass(std::make_unique<TBeatClass>(0, signal, beatList)),
      deletedClass(std::make_unique<TBeatClass>(-1, signal, beatList)) {
    // The file is only opened to check that it can be updated (or to create
    // it): every save replaces it whole.
    const storage::RawFile file(this->path, mode);
    if (mode == storage::RawFile::kOpenExisting) {
        const std::vector<unsigned char> bytes = file.readAll();
        replaced.remember(
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        readClasses(bytes);
    }
    cursor = classes.begin();
}

// The number of records read whole; `unread` is what follows the last.
int TRawFileBeatClassification::readRecords(std::string_view bytes, std::size_t& unread) {
    storage::ByteReader in(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    unread = in.remaining();
    int records = 0;
    for (; readRecord(in); ++records) unread = in.remaining();
    return records;
}

void TRawFileBeatClassification::readClasses(const std::vector<unsigned char>& bytes) {
    std::size_t unread = 0;
    const int records = readRecords(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), unread);
    const bool rebuild = records == 0 && beatList != nullptr && beatList->getCount() > 0;
    // The last read failed at once on an empty rest only at the file's end.
    if (unread == 0 && !rebuild) return;
    TStudyFileNotice found;
    found.problem = rebuild ? TStudyFileNotice::Problem::ClassesRebuilt
                            : TStudyFileNotice::Problem::ClassesDamaged;
    if (!bytes.empty()) {
        found.keptAs = copyDamagedFileAside(path).string();
        platform::logWarning("storage", path + ": not read whole; kept as " + found.keptAs);
    }
    if (rebuild) {
        found.beatsKeptAs = keepBeatFileAside();
        rebuildFromBeats();
    }
    found.recordsRead = getClassCount();
    notice = found;
}

// The rebuild rewrites the class number of every beat record (a number
// below -1 becomes 0), so the beat file as it was is copied first, as every
// repair keeps what it changes.
std::string TRawFileBeatClassification::keepBeatFileAside() {
    auto* file = dynamic_cast<TFixedRecordBeatList*>(beatList);
    if (file == nullptr) return {};
    file->flush();
    const std::string kept = copyDamagedFileAside(file->getPath()).string();
    platform::logWarning("storage", file->getPath() + ": kept as " + kept + " before the rebuild");
    return kept;
}

void TRawFileBeatClassification::clearClasses() {
    classes.clear();
    cursor = classes.end();
    unlisted.clear();
    namingNoBeat = 0;
    maxId = 0;
    unclassifiedClass = std::make_unique<TBeatClass>(0, signal, beatList);
    deletedClass = std::make_unique<TBeatClass>(-1, signal, beatList);
}

// Each beat goes back into the class its record names; the labels were only
// in the class file. The classes are summed over the beats as they are and
// stored before any beat record changes, so that a program stopped at any
// point leaves the class file as it was over the beats as they were (whose
// copies aside are then the same) or the rebuilt file, which the next open
// reads whole. The classes are then read back from what was stored, as any
// later open reads them, over the beat list itself; only then do beats whose
// class number names no class (below -1) get 0, the unclassified class.
void TRawFileBeatClassification::rebuildFromBeats() {
    TBeatList* const beats = beatList;
    storage::ReadOnlyBeatList unwritten(*beats);
    beatList = &unwritten;
    std::vector<int> strays;
    std::string rebuilt;
    try {
        clearClasses();
        strays = sumClassesOfTheBeats();
        rebuilt = encodeFile();
    } catch (...) {
        beatList = beats;
        clearClasses();
        throw;
    }
    beatList = beats;
    clearClasses();
    platform::writeFileAtomically(path, rebuilt);
    std::size_t unread = 0;
    readRecords(rebuilt, unread);
    for (const int index : strays) beatList->undeleteBeat(index);
    platform::logWarning("storage", path + ": rebuilt " + platform::formatInt(getClassCount()) +
                                        " classes from the beat file");
}

// The beats whose class number is below -1: no class, they go unclassified.
std::vector<int> TRawFileBeatClassification::sumClassesOfTheBeats() {
    std::vector<int> strays;
    TBeat beat;
    for (int index = 0; index < beatList->getCount(); ++index) {
        if (!beatList->getBeat(index, beat)) continue;
        TBeatClass* target = beat.classId == -1 ? deletedClass.get() : unclassifiedClass.get();
        if (beat.classId < -1) strays.push_back(index);
        if (beat.classId > 0) {
            target = getClass(beat.classId);
            if (target == nullptr) {
                target = createClass(beat.classId);
                target->setLabel(INDETERMINATE, "");
            }
        }
        target->addBeat(index);
    }
    return strays;
}

TRawFileBeatClassification::~TRawFileBeatClassification() {
    platform::unsavedWork::saveOnTheWayOut(
        "storage", [this] { saveChanges(); }, platform::translate("las clases de latidos (%s)"),
        path);
}

// ------------------------------------------------------------------ classes

TBeatClass* TRawFileBeatClassification::getClass(int id) {
    const auto found = classes.find(id);
    return found == classes.end() ? nullptr : found->second.get();
}

TBeatClass* TRawFileBeatClassification::createClass(int id) {
    unlisted.erase(id);
    auto& slot = classes[id];
    slot = std::make_unique<TBeatClass>(id, signal, beatList);
    maxId = std::max(maxId, id);
    return slot.get();
}

void TRawFileBeatClassification::mergeClasses(int intoId, int fromId) {
    TBeatClass* into = getClass(intoId);
    TBeatClass* from = getClass(fromId);
    if (into == nullptr || from == nullptr || into == from) return;
    into->merge(*from);
    const auto carried = unlisted.find(fromId);
    if (carried != unlisted.end()) {
        std::vector<int>& kept = unlisted[intoId];
        kept.insert(kept.end(), carried->second.begin(), carried->second.end());
    }
    deleteClass(fromId);
}

void TRawFileBeatClassification::deleteClass(int id) {
    const auto found = classes.find(id);
    if (found == classes.end()) return;
    unlisted.erase(id);
    // The iteration steps past a class deleted under it instead of dangling.
    if (cursor == found) ++cursor;
    classes.erase(found);
}

TBeatClass* TRawFileBeatClassification::getFirstClass() {
    cursor = classes.begin();
    return getNextClass();
}

TBeatClass* TRawFileBeatClassification::getNextClass() {
    if (cursor == classes.end()) return nullptr;
    return (cursor++)->second.get();
}

int TRawFileBeatClassification::beatsInNoClass() const {
    if (beatList == nullptr) return 0;
    std::vector<bool> named(static_cast<std::size_t>(std::max(0, beatList->getCount())));
    const auto mark = [&named](const TBeatClass& beatClass) {
        for (const int id : beatClass.getBeatIds())
            if (id >= 0 && static_cast<std::size_t>(id) < named.size())
                named[static_cast<std::size_t>(id)] = true;
    };
    mark(*deletedClass);
    mark(*unclassifiedClass);
    for (const auto& entry : classes) mark(*entry.second);
    return static_cast<int>(std::count(named.begin(), named.end(), false));
}

// ------------------------------------------------------------------ reading

int TRawFileBeatClassification::channelCount() const {
    return signal != nullptr ? std::clamp(signal->getChannelCount(), 0, TSignal::kMaxChannels) : 0;
}

TBeatClass* TRawFileBeatClassification::targetOf(int id) {
    if (id == -1) return deletedClass.get();
    if (id == 0) return unclassifiedClass.get();
    return createClass(id);
}

bool TRawFileBeatClassification::readRecord(storage::ByteReader& in) {
    std::int32_t id = 0;
    if (!in.i32(id)) return false;
    TBeatClass& target = *targetOf(id);
    char label[kLabelField];
    if (!in.bytes(label, sizeof label)) return false;
    applyStoredLabel(target, label);
    std::int32_t n = 0;
    if (!in.i32(n) || n < 0 || static_cast<std::size_t>(n) > in.remaining() / 4) return false;
    std::vector<int> ids(static_cast<std::size_t>(n));
    for (int& beatId : ids) in.i32(beatId);
    target.setBeatIds(beatsOfTheList(std::move(ids), id));
    return readSums(in, target);
}

// A member id that names no beat of the list would send every walk over the
// class's members to a record that is not there.
std::vector<int> TRawFileBeatClassification::beatsOfTheList(std::vector<int> ids, int classId) {
    if (beatList == nullptr) return ids;
    const int beats = beatList->getCount();
    const auto namesNoBeat = [beats](int beatId) { return beatId < 0 || beatId >= beats; };
    std::vector<int>& carried = unlisted[classId];
    std::copy_if(ids.begin(), ids.end(), std::back_inserter(carried), namesNoBeat);
    const auto dropped = std::erase_if(ids, namesNoBeat);
    if (carried.empty()) unlisted.erase(classId);
    namingNoBeat += static_cast<int>(dropped);
    if (dropped > 0)
        platform::logWarning("storage", path + ": class " + platform::formatInt(classId) + ": " +
                                            platform::formatInt(static_cast<long long>(dropped)) +
                                            " members that name no beat kept out of it");
    return ids;
}

void TRawFileBeatClassification::applyStoredLabel(TBeatClass& target, const char (&field)[64]) {
    // A field without its terminator is cut at 63 characters.
    const std::size_t length = strnlen(field, kLabelField - 1);
    StoredLabel label = parseLabel(platform::latin1ToUtf8(std::string_view(field, length)));
    label.subtype = currentSubtypeLabel(label.subtype);
    // The label list must hold every subtype label in use.
    if (!label.subtype.empty()) addSubtypeLabel(label.type, label.subtype);
    target.setLabel(label.type, label.subtype);
}

bool TRawFileBeatClassification::readSums(storage::ByteReader& in, TBeatClass& target) {
    const int channels = channelCount();
    std::int32_t m = 0;
    // A pattern length other than the classes' own belongs to another signal.
    if (!in.i32(m) || m != target.getPatternLength() ||
        static_cast<std::size_t>(m) * 8 * channels > in.remaining())
        return false;
    std::vector<double> values(static_cast<std::size_t>(m));
    for (int c = 0; c < channels; ++c) {
        for (double& v : values) in.f64(v);
        target.setPatternSum(c, values);
    }
    double value = 0.0;
    if (!in.f64(value)) return false;
    target.setRRSum(value);
    for (int c = 0; c < channels; ++c) {
        if (!in.f64(value)) return false;
        target.setQRSWidthSum(c, value);
    }
    if (!in.f64(value)) return false;
    target.setRRDeviationSum(value);
    for (int c = 0; c < channels; ++c)
        if (!in.f64(value)) return false;  // reserved
    for (int c = 0; c < channels; ++c) {
        std::int32_t polarity = 0;
        if (!in.i32(polarity)) return false;
        target.setPolaritySum(c, polarity);
    }
    return true;
}

// ------------------------------------------------------------------ writing

// Ends a caller's iteration, as the model says.
void TRawFileBeatClassification::save() {
    cursor = classes.end();
    replaced.write(encodeFile());
}

bool TRawFileBeatClassification::hasChanges() { return replaced.differsFrom(encodeFile()); }

void TRawFileBeatClassification::saveChanges() { replaced.writeChanged(encodeFile()); }

void TRawFileBeatClassification::dropChanges() { replaced.remember(encodeFile()); }

std::string TRawFileBeatClassification::changesName() const {
    return platform::unsavedWork::named(platform::translate("las clases de latidos (%s)"), path);
}

std::string TRawFileBeatClassification::encodeFile() {
    storage::ByteWriter out;
    encodeClass(out, *deletedClass);
    encodeClass(out, *unclassifiedClass);
    for (const auto& [id, beatClass] : classes) encodeClass(out, *beatClass);
    return out.bytes();
}

void TRawFileBeatClassification::encodeClass(storage::ByteWriter& out,
                                             const TBeatClass& beatClass) const {
    const int channels = channelCount();
    out.i32(beatClass.getId());
    // Stored in ISO-8859-1, cut at a character boundary so the NUL fits.
    out.field(platform::latin1Field(labelText(beatClass), kLabelField - 1), kLabelField);
    const std::vector<int>& ids = beatClass.getBeatIds();
    const auto carried = unlisted.find(beatClass.getId());
    const std::size_t kept = carried != unlisted.end() ? carried->second.size() : 0;
    out.i32(static_cast<std::int32_t>(ids.size() + kept));
    for (int id : ids) out.i32(id);
    if (kept > 0)
        for (int id : carried->second) out.i32(id);
    out.i32(beatClass.getPatternLength());
    for (int c = 0; c < channels; ++c)
        for (double v : beatClass.getPatternSum(c)) out.f64(v);
    out.f64(beatClass.getRRSum());
    for (int c = 0; c < channels; ++c) out.f64(beatClass.getQRSWidthSum(c));
    out.f64(beatClass.getRRDeviationSum());
    for (int c = 0; c < channels; ++c) out.f64(0.0);
    for (int c = 0; c < channels; ++c) out.i32(beatClass.getPolaritySum(c));
}
