#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "storage/LittleEndian.h"

namespace storage {

// Builds the bytes of a whole study file in memory, little-endian field by
// field, so that the file can then be replaced in one atomic write.
class ByteWriter {
public:
    void i32(std::int32_t value) { put(&le::putI32, value, 4); }
    void f64(double value) { put(&le::putF64, value, 8); }
    void u8(unsigned char value) { out.push_back(static_cast<char>(value)); }
    // The text's bytes, then zero bytes up to `width`; a longer text is cut
    // (callers cut at a character boundary first).
    void field(std::string_view text, std::size_t width) {
        text = text.substr(0, width);
        out.append(text);
        out.append(width - text.size(), '\0');
    }

    const std::string& bytes() const { return out; }

private:
    template <class T>
    void put(void (*encode)(unsigned char*, T), T value, std::size_t width) {
        unsigned char buffer[8];
        encode(buffer, value);
        out.append(reinterpret_cast<const char*>(buffer), width);
    }

    std::string out;
};

}  // namespace storage
