#pragma once

#include <cstdint>
#include <string>

#include "devices/TFormatSource.h"
#include "devices/TSampleFile.h"

// Any recording file whose samples follow a header of known size (current
// ".ecg" files from byte 4096, 2.xx recordings from byte 2700). The range is
// reported as -4.0 to +4.0 mV whatever the file holds; no parameters.
class TRawFileSource : public TFormatSource {
public:
    // Throws EHolterError with the translated "No se pudo abrir el archivo".
    TRawFileSource(const std::string& path, int channels, int samplingRate,
                   std::int64_t headerOffset);

    void begin() override;
    bool hasMoreData() override;
    int getProgress() override;
    int read(std::span<std::uint8_t> buffer) override;
    void end() override;

private:
    TSampleFile file;
    std::int64_t headerOffset;
};
