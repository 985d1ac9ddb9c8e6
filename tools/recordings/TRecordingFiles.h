#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The patient and start the files carry.
struct RecordingTexts {
    std::string name = "Registro";
    std::string surname = "Prueba";
    std::string start = "20260310083000";  // "yyyymmddhhnnss"
};

// Writes one recording in every form the program takes a recording from, for
// tests and hand checks: the folder of the simulated USB recorder
// (header.bin, data.bin), a memory card's "HOLTER.ECG", a current-format
// ".ecg" (4096-byte XML header, then the samples) and a 2.xx recording
// (235-byte header, samples from byte 2700, 3 channels at 100 Hz).
//
// The recording is held as three interleaved channels of signed 8-bit
// samples, the recorders' own format; a two-channel input gets a third
// channel, the difference of the second and the first.
class TRecordingFiles {
public:
    using Texts = RecordingTexts;

    // `samples` interleaved over `channels` (1 to 3) at `samplingRate`.
    TRecordingFiles(const std::vector<std::int8_t>& samples, int channels, int samplingRate,
                    Texts texts = {});

    // At most `seconds` of the raw recording file `path`.
    static TRecordingFiles fromRawFile(const std::filesystem::path& path, int channels,
                                       int samplingRate, double seconds, Texts texts = {});

    void writeSimulatedRecorder(const std::filesystem::path& folder) const;
    void writeMemoryCard(const std::filesystem::path& folder) const;
    void writeCurrentFormat(const std::filesystem::path& path) const;
    void writeLegacy(const std::filesystem::path& path) const;

    // The three-channel samples and their rate.
    const std::vector<std::int8_t>& samples() const { return recording; }
    int samplingRate() const { return rate; }

private:
    std::vector<std::int8_t> resampledTo(int targetRate) const;

    std::vector<std::int8_t> recording;
    int rate;
    Texts texts;
};
