#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/files/FileReads.h"

// The sample bytes of a recording file after a header of known size, read
// through the C stream so that the end of the stream is the stream's
// end-of-file indicator: only a read asking for more bytes than remain sets it,
// so data of an exact multiple of the read size end with one read of 0 bytes.
class TSampleFile {
public:
    // Throws EHolterError with the translated "No se pudo abrir el archivo".
    explicit TSampleFile(const std::string& path);

    // Measures the data from `headerOffset` to the end and moves to its start.
    void begin(std::int64_t headerOffset);
    bool hasMoreData() const;
    // 100 at the end, and for data of no bytes at all.
    int getProgress() const;
    // Bytes read (0 at the end), or -1 when the stream reports an I/O error
    // (a card pulled out), which would otherwise read 0 bytes for ever.
    int read(std::span<std::uint8_t> buffer);

private:
    platform::InputStream file;
    std::int64_t headerOffset = 0;
    std::int64_t dataSize = 0;
};
