#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

// The 235-byte header of a 2.xx recording: twelve fixed-width text fields
// (8-bit text, each field's last byte forced to NUL) before the samples,
// which start at byte 2700 as three interleaved channels at 100 Hz. Texts
// come out as UTF-8. Plain C++, any thread.
class TLegacyRecordingHeader {
public:
    enum FieldIndex {
        date,
        time,
        name,
        address,
        city,
        phoneNumber,
        institution,
        hospitalID,
        gender,
        age,
        weight,
        doctor,
        fieldCount
    };

    static constexpr std::size_t kSize = 235;
    static constexpr std::int64_t kSampleOffset = 2700;
    static constexpr int kChannels = 3;
    static constexpr int kSamplingRate = 100;
    static constexpr int kResolution = 8;
    static constexpr int kRange = 4;  // millivolts either side of zero

    // The header of the file; nullopt only when the file cannot be opened or
    // its read fails (a short file leaves the rest zero).
    static std::optional<TLegacyRecordingHeader> read(const std::filesystem::path& path);
    // A header of these bytes (test files, the recording writer).
    explicit TLegacyRecordingHeader(const std::array<std::uint8_t, kSize>& bytes);

    // The field's text up to its first NUL.
    std::string field(FieldIndex index) const;
    // The name with blanks and control characters trimmed at both ends.
    std::string listedPatient() const;
    // The date field, a blank and the time field, as stored.
    std::string listedDateTime() const;
    // "yyyymmddhhnn00" from the "dd-mm-yyyy" and "hh:mm" fields, each piece
    // right-aligned in its width (not validated).
    std::string recordingDateTime() const;

    // Offset and length of each field in the header.
    static std::size_t offsetOf(FieldIndex index);
    static std::size_t lengthOf(FieldIndex index);

private:
    std::array<std::uint8_t, kSize> bytes;
};
