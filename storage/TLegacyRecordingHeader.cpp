/*
 * Takes a block of kSize bytes from the start of a file and hands out its fixed-length text fields
 * as UTF-8. The constructor closes every field with a zero byte, and field() relies on that to
 * find the end of the text. The listed and recording forms are put together from those fields.
 */
#include "storage/TLegacyRecordingHeader.h"

#include <cstdio>
#include <istream>

#include "platform/files/FileReads.h"
#include "platform/text/TextCodec.h"

namespace {

// Fields follow one another without gaps, so an offset is the sum of the lengths before it: the
// third field starts at 11 + 6 = 17. Each length includes the closing zero.
constexpr std::array<std::size_t, TLegacyRecordingHeader::fieldCount> kLengths = {
    11, 6, 33, 33, 33, 17, 25, 11, 11, 11, 11, 33};

bool isTrimmed(unsigned char c) { return c <= ' '; }

// One piece of a sscanf pattern per text, empty when the pattern stops first.
struct Pieces {
    char text[3][5] = {};
};

}  // namespace

std::size_t TLegacyRecordingHeader::offsetOf(FieldIndex index) {
    std::size_t offset = 0;
    for (int i = 0; i < index; ++i) offset += kLengths[static_cast<std::size_t>(i)];
    return offset;
}

std::size_t TLegacyRecordingHeader::lengthOf(FieldIndex index) {
    return kLengths[static_cast<std::size_t>(index)];
}

TLegacyRecordingHeader::TLegacyRecordingHeader(const std::array<std::uint8_t, kSize>& raw)
    : bytes(raw) {
    for (int i = 0; i < fieldCount; ++i) {
        const auto index = static_cast<FieldIndex>(i);
        // Overwrites the field's last byte, so a field filled to its end cannot run on into the
        // next one.
        bytes[offsetOf(index) + lengthOf(index) - 1] = 0;
    }
}

std::optional<TLegacyRecordingHeader> TLegacyRecordingHeader::read(
    const std::filesystem::path& path) {
    const auto in = platform::openInputFile(path);
    if (!*in) return std::nullopt;
    // Zeroed first, so fields that a short file does not reach read as empty text.
    std::array<std::uint8_t, kSize> raw{};
    in->read(reinterpret_cast<char*>(raw.data()), static_cast<std::streamsize>(kSize));
    if (platform::readFailed(*in)) return std::nullopt;
    return TLegacyRecordingHeader(raw);
}

std::string TLegacyRecordingHeader::field(FieldIndex index) const {
    const char* start = reinterpret_cast<const char*>(bytes.data()) + offsetOf(index);
    return platform::latin1ToUtf8(std::string(start));
}

std::string TLegacyRecordingHeader::listedPatient() const {
    const std::string text = field(name);
    std::size_t first = 0, last = text.size();
    while (first < last && isTrimmed(static_cast<unsigned char>(text[first]))) ++first;
    while (last > first && isTrimmed(static_cast<unsigned char>(text[last - 1]))) --last;
    return text.substr(first, last - first);
}

std::string TLegacyRecordingHeader::listedDateTime() const {
    return field(date) + " " + field(time);
}

std::string TLegacyRecordingHeader::recordingDateTime() const {
    Pieces day, clock;
    const std::string dateText = field(date), timeText = field(time);
    // The widths keep each piece within its five bytes, closing zero included.
    std::sscanf(dateText.c_str(), "%2s-%2s-%4s", day.text[0], day.text[1], day.text[2]);
    std::sscanf(timeText.c_str(), "%2s:%2s", clock.text[0], clock.text[1]);
    char text[32];
    // Puts the year first: "05-11-1998" and "09:30" give "19981105093000", with the seconds always
    // 00. Pieces that were not matched are padded with spaces, so the text keeps its 14
    // characters.
    std::snprintf(text, sizeof text, "%4.4s%2.2s%2.2s%2.2s%2.2s00", day.text[2], day.text[1],
                  day.text[0], clock.text[0], clock.text[1]);
    return text;
}
