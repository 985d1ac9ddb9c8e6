/*
 * Turns interleaved signed 8-bit samples into recording files of four layouts: a simulated
 * recorder's header and data pair, a memory card file, a signal file with an XML header, and a
 * legacy file with fixed text fields. The constructor brings the samples to three channels once,
 * so the writers share the same frames and can be called in any order. Each writer builds its
 * header bytes and hands them with the samples to one function, which replaces the file or throws.
 * Only the legacy writer changes the sampling rate on the way.
 */
#include "tools/recordings/TRecordingFiles.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>

#include "devices/MemoryCardFormat.h"
#include "devices/UsbProtocol.h"
#include "platform/Errors.h"
#include "platform/files/Xml.h"
#include "platform/numbers/NumberText.h"
#include "platform/text/TextCodec.h"
#include "storage/TLegacyRecordingHeader.h"

namespace fs = std::filesystem;

namespace {

constexpr int kChannels = 3;

// The range is symmetric, so -128 never comes out: a sum of -128 or below becomes -127.
std::int8_t clip(int value) { return static_cast<std::int8_t>(std::clamp(value, -127, 127)); }

// Missing channels are filled in: the second with zeros, the third with the second minus the
// first. A single channel holding 50 becomes 50, 0, -50. A part of a frame at the end is dropped
// by the integer division, so 7 bytes of two channels give 3 frames.
std::vector<std::int8_t> threeChannels(const std::vector<std::int8_t>& in, int channels) {
    if (channels < 1 || channels > kChannels) throw EHolterError("1 to 3 channels");
    const std::size_t frames = in.size() / static_cast<std::size_t>(channels);
    std::vector<std::int8_t> out(frames * kChannels);
    for (std::size_t f = 0; f < frames; ++f) {
        const std::int8_t* frame = &in[f * static_cast<std::size_t>(channels)];
        const int first = frame[0], second = channels > 1 ? frame[1] : 0;
        out[f * kChannels] = frame[0];
        out[f * kChannels + 1] = static_cast<std::int8_t>(second);
        // Lead III is lead II minus lead I, which fits the channel names in currentHeader. The
        // difference can leave the 8-bit range: 100 and -60 give -160, stored as -127. A third
        // channel that was given is copied as it is.
        out[f * kChannels + 2] = channels > 2 ? frame[2] : clip(second - first);
    }
    return out;
}

// Either part may be empty, which is how the recorder's header and data become separate files.
void writeFile(const fs::path& path, const std::vector<std::uint8_t>& head,
               const std::vector<std::int8_t>& samples) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(head.data()),
              static_cast<std::streamsize>(head.size()));
    out.write(reinterpret_cast<const char*>(samples.data()),
              static_cast<std::streamsize>(samples.size()));
    // A failed open is caught here too, since the stream stays in its failed state through both
    // writes.
    if (!out) throw EHolterError("error writing file: " + path.string());
}

void appendText(pugi::xml_node parent, const char* name, const std::string& text) {
    platform::appendTextElement(parent, name, text);
}

// The header the study database writes into a signal file, with one patient
// and the recorder's properties.
std::string currentHeader(const TRecordingFiles::Texts& texts, int rate) {
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("holterFile");
    root.append_attribute("version") = "1";
    appendText(root, "studyDateTime", texts.start);
    appendText(root, "recordingDateTime", texts.start);
    appendText(root, "institution", "Hospital de prueba");
    appendText(root, "doctorName", "Dra. Prueba");
    appendText(root, "referringDoctorName", "");
    pugi::xml_node patient = root.append_child("patient");
    appendText(patient, "name", texts.name);
    appendText(patient, "surname", texts.surname);
    appendText(patient, "age", "64");
    pugi::xml_node ecg = root.append_child("ecg");
    appendText(ecg, "sampleFormat", "signed char");
    // Fixed at 3 whatever the source had, because the constructor has already widened the frames.
    appendText(ecg, "channels", "3");
    appendText(ecg, "samplingRate", platform::formatInt(rate));
    appendText(ecg, "resolution", "8");
    pugi::xml_node gain = ecg.append_child("gain");
    gain.append_attribute("min") = "-4.00";
    gain.append_attribute("max") = "4.00";
    pugi::xml_node list = ecg.append_child("channelList");
    const std::array<const char*, 3> names = {"I", "II", "III"};
    for (int i = 0; i < kChannels; ++i) {
        pugi::xml_node channel = list.append_child("channel");
        // pugixml copies the value, so the temporary string may end with the statement.
        channel.append_attribute("id") = platform::formatInt(i).c_str();
        channel.append_attribute("name") = names[static_cast<std::size_t>(i)];
        channel.append_attribute("gain") = "4.00";
    }
    pugi::xml_node device = root.append_child("application").append_child("device");
    appendText(device, "device_type", "usb");
    appendText(device, "version", "02");
    appendText(device, "serial_number", "SIM0001");
    return platform::writeXmlText(doc);
}

// Shared by the simulated recorder and the memory card, which adds its battery fields. The version
// follows the rate: "01" at 100 Hz, "02" at any other.
std::map<std::string, std::string> recorderFields(int rate) {
    return {{"version", rate == 100 ? "01" : "02"},
            {"sampling_rate", platform::formatInt(rate)},
            {"channel_count", "3"},
            {"bits_per_sample", "8"},
            {"resolution", "8"},
            {"rf", "0"},
            {"gain", "4"},
            {"date", "10/03/26"},
            {"serial_number", "SIM0001"},
            {"model", "RZ3"}};
}

// The text is converted before it is measured, so that one character counts as one byte: an "ñ"
// takes two in UTF-8 but one in Latin-1. It is cut to one byte less than the field, and the last
// byte keeps the zero the caller filled the header with.
void putField(std::array<std::uint8_t, TLegacyRecordingHeader::kSize>& header,
              TLegacyRecordingHeader::FieldIndex index, const std::string& utf8) {
    const std::string text = platform::utf8ToLatin1(utf8);
    const std::size_t room = TLegacyRecordingHeader::lengthOf(index) - 1;
    std::copy_n(
        text.begin(), std::min(room, text.size()),
        header.begin() + static_cast<std::ptrdiff_t>(TLegacyRecordingHeader::offsetOf(index)));
}

}  // namespace

// A channel count outside 1 to 3 throws from threeChannels before the object exists. The rate must
// be above zero, as resampledTo divides by it.
TRecordingFiles::TRecordingFiles(const std::vector<std::int8_t>& samples, int channels,
                                 int samplingRate, Texts texts)
    : recording(threeChannels(samples, channels)), rate(samplingRate), texts(std::move(texts)) {}

TRecordingFiles TRecordingFiles::fromRawFile(const fs::path& path, int channels, int samplingRate,
                                             double seconds, Texts texts) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw EHolterError("error opening file: " + path.string());
    // The duration is cut to whole frames before the channels are multiplied in, so the limit
    // never splits a frame: 1.5 s at 125 Hz is 187 frames, or 374 bytes for two channels.
    const auto limit =
        static_cast<std::size_t>(seconds * samplingRate) * static_cast<std::size_t>(channels);
    std::vector<std::int8_t> samples(limit);
    in.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(limit));
    // A file shorter than the duration asked for gives just the bytes it had, without a tail of
    // zeros.
    samples.resize(static_cast<std::size_t>(in.gcount()));
    return TRecordingFiles(samples, channels, samplingRate, std::move(texts));
}

void TRecordingFiles::writeSimulatedRecorder(const fs::path& folder) const {
    fs::create_directories(folder);
    const auto header = usb_protocol::encodeHeader(recorderFields(rate));
    // The header file is one whole block, with spaces after the encoded fields; the encoded header
    // must not be longer than the block, as the copy does not check.
    std::vector<std::uint8_t> answer(usb_protocol::kBlockSize, ' ');
    std::copy(header.begin(), header.end(), answer.begin());
    writeFile(folder / "header.bin", answer, {});
    writeFile(folder / "data.bin", {}, recording);
}

void TRecordingFiles::writeMemoryCard(const fs::path& folder) const {
    fs::create_directories(folder);
    auto fields = recorderFields(rate);
    fields["battery_factor"] = "1.000";
    fields["battery_load"] = "1.52V";
    std::vector<std::uint8_t> head = card_format::encodeHeader(fields);
    // The event table is encoded without events but still written, between the header and the
    // samples.
    const std::vector<std::uint8_t> table = card_format::encodeEventTable({});
    head.insert(head.end(), table.begin(), table.end());
    writeFile(folder / card_format::kFileName, head, recording);
}

void TRecordingFiles::writeCurrentFormat(const fs::path& path) const {
    const std::string text = currentHeader(texts, rate);
    // The text must leave at least one zero byte in the 4096-byte area: 4095 bytes fit, 4096 are
    // refused. The samples start right after the area, whatever the length of the text.
    if (text.size() >= 4096) throw EHolterError("header too long");
    std::vector<std::uint8_t> head(4096, 0);
    std::copy(text.begin(), text.end(), head.begin());
    writeFile(path, head, recording);
}

void TRecordingFiles::writeLegacy(const fs::path& path) const {
    using Header = TLegacyRecordingHeader;
    std::array<std::uint8_t, Header::kSize> header{};
    std::string start = texts.start;
    // Fills a short start with zeros and cuts a long one, so the offsets below stay inside the
    // string. "202603101530" becomes "20260310153000", which gives the date 10-03-2026 and the
    // time 15:30.
    start.resize(14, '0');
    char date[16], time[8];
    std::snprintf(date, sizeof date, "%.2s-%.2s-%.4s", start.c_str() + 6, start.c_str() + 4,
                  start.c_str());
    std::snprintf(time, sizeof time, "%.2s:%.2s", start.c_str() + 8, start.c_str() + 10);
    putField(header, Header::date, date);
    putField(header, Header::time, time);
    std::string name = texts.surname;
    name.append(" ").append(texts.name);
    putField(header, Header::name, name);
    putField(header, Header::institution, "Hospital de prueba");
    putField(header, Header::age, "64");
    // The samples begin at a fixed offset, so the bytes between the header fields and that offset
    // are written as zeros.
    std::vector<std::uint8_t> head(static_cast<std::size_t>(Header::kSampleOffset), 0);
    std::copy(header.begin(), header.end(), head.begin());
    // No rate is among the fields put above, so the samples are brought to the format's own rate.
    writeFile(path, head, resampledTo(Header::kSamplingRate));
}

// Linear interpolation, frame by frame.
std::vector<std::int8_t> TRecordingFiles::resampledTo(int targetRate) const {
    const std::size_t frames = recording.size() / kChannels;
    // Rounded down to whole frames: 10 frames at 250 Hz become 4 at 100 Hz. No frames give a count
    // of zero, and the loop that uses `frames - 1` is not entered.
    const auto count = static_cast<std::size_t>(static_cast<double>(frames) * targetRate / rate);
    std::vector<std::int8_t> out(count * kChannels);
    for (std::size_t f = 0; f < count; ++f) {
        // The position of the output frame in source frames. Going from 250 to 100 Hz, frame 3
        // falls at 7.5, halfway between source frames 7 and 8.
        const double at = static_cast<double>(f) * rate / targetRate;
        const auto below = std::min(static_cast<std::size_t>(at), frames - 1);
        // Past the last source frame there is nothing to blend with, so it is repeated. Going from
        // 100 to 200 Hz, 3 frames become 6, and the last falls at 2.5, where both neighbours are
        // frame 2.
        const std::size_t above = std::min(below + 1, frames - 1);
        const double share = at - static_cast<double>(below);
        for (std::size_t c = 0; c < kChannels; ++c)
            out[f * kChannels + c] =
                clip(static_cast<int>(std::lround(recording[below * kChannels + c] * (1.0 - share) +
                                                  recording[above * kChannels + c] * share)));
    }
    return out;
}
