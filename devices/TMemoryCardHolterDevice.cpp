/*
 * Finds a recording on a removable drive and serves its format, header texts, length and battery
 * state. The constructor does the work in a fixed order: the first root with a usable file
 * supplies the path and header, the length follows from file size and format, and the battery scan
 * needs the sampling rate. These results are then kept, while the event table is read from the
 * card again at each request, so that can still fail later.
 */
#include "devices/TMemoryCardHolterDevice.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <istream>

#include "devices/HeaderText.h"
#include "devices/MemoryCardFormat.h"
#include "platform/Errors.h"
#include "platform/files/FileReads.h"
#include "platform/files/Folders.h"
#include "platform/text/Translation.h"

namespace {

namespace fs = std::filesystem;

// Succeeds only when the whole span was filled; a short read counts as a failure.
bool readAt(const std::string& path, std::uint64_t offset, std::span<std::uint8_t> bytes) {
    const auto file = platform::openInputFile(path);
    file->seekg(static_cast<std::streamoff>(offset));
    file->read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return !platform::readFailed(*file) && *file &&
           file->gcount() == static_cast<std::streamsize>(bytes.size());
}

// An error gives 0, so a missing file looks like one that is too short.
std::uint64_t fileSize(const std::string& path) {
    std::error_code error;
    const auto size = fs::file_size(path, error);
    return error ? 0 : size;
}

}  // namespace

TMemoryCardHolterDevice::TMemoryCardHolterDevice() : TMemoryCardHolterDevice(TRemovableRoots{}) {}

TMemoryCardHolterDevice::TMemoryCardHolterDevice(const TRemovableRoots& roots,
                                                 CreationTime creationTime) {
    const auto candidates = roots.list();
    // The search ends at the first root accepted, so the path and header stored by tryRoot belong
    // to that one.
    if (std::none_of(candidates.begin(), candidates.end(),
                     [this](const auto& root) { return tryRoot(root); }))
        throw EHolterError(
            platform::translate("No se encontró ningún dispositivo removible o tarjeta de memoria "
                                "con grabación Ravovu."));
    readLength(creationTime);
    // Has to follow readHeader, which replaces the whole map.
    headerValues["recording_length"] = card_format::recordingLengthText(recordingSeconds);
    scanBatteryMarks();
}

// A file too short to hold its header and event table is no recording: its
// fields would be read from bytes that are not there.
bool TMemoryCardHolterDevice::tryRoot(const std::string& root) {
    // Cards written by other systems may hold the name in any case.
    const auto found = platform::findFileIgnoringCase(root, card_format::kFileName);
    if (!found || fileSize(found->string()) < card_format::kSampleOffset) return false;
    std::vector<std::uint8_t> header(card_format::kHeaderSize);
    if (!readAt(found->string(), 0, header)) return false;
    // Set only after the header was read, so a refused root leaves no path behind.
    path = found->string();
    readHeader(header);
    return true;
}

void TMemoryCardHolterDevice::readHeader(std::span<const std::uint8_t> header) {
    format = SourceParameters{};
    format.samplingRate = card_format::kDefaultSamplingRate;
    headerValues = card_format::parseHeader(header);
    headerValues["device_type"] = "memory card";
    const int rate = header_text::leadingInt(headerValues["sampling_rate"]);
    // A missing, unreadable or negative rate keeps the default. The rate must stay above zero
    // because sampleSeconds and readLength divide by it.
    if (rate > 0) format.samplingRate = rate;
    double gain = header_text::leadingDouble(headerValues["gain"]);
    // The negated test catches NaN as well as zero and negative gains. A gain of 2 gives the range
    // -2 to 2 millivolts.
    if (!(gain > 0.0)) gain = card_format::kDefaultGain;
    format.minValue = -gain;
    format.maxValue = gain;
}

void TMemoryCardHolterDevice::readLength(const CreationTime& creationTime) {
    const auto created = creationTime(path);
    startTime = created ? card_format::startTimeText(*created) : std::string{};
    // The cast on the first factor makes the whole product 64-bit. Three channels of one byte at
    // 250 Hz give 750 bytes per second.
    const std::uint64_t perSecond =
        static_cast<std::uint64_t>(format.channels) * format.samplingRate * format.bytesPerSample;
    // The card may be pulled out or the file cut after it was found: a file no
    // longer holding its samples' offset has no length, not a wrapped-round one.
    const std::uint64_t size = std::max<std::uint64_t>(fileSize(path), card_format::kSampleOffset);
    // The integer division drops a last partial second: 80632 bytes less 5632 leave 75000, which
    // at 750 per second is 100 seconds.
    recordingSeconds = static_cast<double>((size - card_format::kSampleOffset) / perSecond);
}

void TMemoryCardHolterDevice::scanBatteryMarks() {
    lowBatteryTime = 0.0;
    recordingStopped = false;
    const auto words = readEventTable();
    // A table that cannot be read counts as one without marks, so construction still succeeds.
    for (const std::uint32_t word : words.value_or(std::vector<std::uint32_t>{})) {
        const card_format::MarkKind kind = card_format::classifyMark(word);
        const bool battery = kind == card_format::MarkKind::batteryLow ||
                             kind == card_format::MarkKind::batteryExhausted;
        // Keeps the time of the first battery mark, with 0.0 standing for none yet. An exhausted
        // mark sets it too when no low mark came before.
        if (battery && lowBatteryTime == 0.0) lowBatteryTime = sampleSeconds(word);
        if (kind == card_format::MarkKind::batteryExhausted) {
            recordingStopped = true;
            // Marks after the first exhausted one are not looked at.
            return;
        }
    }
}

// Returns -1 when the table cannot be read, as distinct from 0 for no patient events. Events that
// do not fit in times are dropped, and the result counts only those stored.
int TMemoryCardHolterDevice::readEventMarks(std::span<double> times) const {
    const auto words = readEventTable();
    if (!words) return -1;
    std::size_t count = 0;
    for (const std::uint32_t word : *words)
        if (card_format::classifyMark(word) == card_format::MarkKind::patientEvent &&
            count < times.size())
            times[count++] = sampleSeconds(word);
    return static_cast<int>(count);
}

std::optional<std::vector<std::uint32_t>> TMemoryCardHolterDevice::readEventTable() const {
    std::vector<std::uint8_t> table(4 * card_format::kEventWordCount);
    if (!readAt(path, card_format::kEventTableOffset, table)) return std::nullopt;
    return card_format::decodeEventTable(table);
}

double TMemoryCardHolterDevice::sampleSeconds(std::uint32_t word) const {
    // Sample 15000 at 250 Hz lies at 60 seconds.
    return static_cast<double>(card_format::markSample(word)) / format.samplingRate;
}

// False both when removal fails and when the file is already gone; no exception is thrown for file
// system errors. The values read earlier stay in the object.
bool TMemoryCardHolterDevice::eraseRecording() {
    std::error_code error;
    return fs::remove(path, error);
}

SourceParameters TMemoryCardHolterDevice::getParameters() const { return format; }

// An unknown name and a blank field both give an empty string. Besides the header's fields,
// device_type and recording_length can be asked for.
std::string TMemoryCardHolterDevice::getParameter(const std::string& name) const {
    const auto found = headerValues.find(name);
    return found == headerValues.end() ? std::string{} : found->second;
}

int TMemoryCardHolterDevice::getEventTableSize() {
    return static_cast<int>(card_format::kEventWordCount);
}
const std::string& TMemoryCardHolterDevice::getPath() const { return path; }
const std::string& TMemoryCardHolterDevice::getStartTime() const { return startTime; }
double TMemoryCardHolterDevice::getRecordingSeconds() const { return recordingSeconds; }
double TMemoryCardHolterDevice::getLowBatteryTime() const { return lowBatteryTime; }
bool TMemoryCardHolterDevice::getRecordingStopped() const { return recordingStopped; }

std::optional<std::time_t> TMemoryCardHolterDevice::fileCreationTime(const std::string& filePath) {
    struct statx status {};
    if (statx(AT_FDCWD, filePath.c_str(), 0, STATX_BTIME | STATX_MTIME, &status) != 0)
        return std::nullopt;
    // Not every file system records a creation time, and the mask tells which times were filled
    // in. The modification time is the fallback.
    if (status.stx_mask & STATX_BTIME) return static_cast<std::time_t>(status.stx_btime.tv_sec);
    if (status.stx_mask & STATX_MTIME) return static_cast<std::time_t>(status.stx_mtime.tv_sec);
    return std::nullopt;
}
