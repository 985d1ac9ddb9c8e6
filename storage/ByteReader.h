#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "storage/LittleEndian.h"

namespace storage {

// Reads little-endian fields one after another from bytes held in memory (a
// whole study file). A field that is not there whole is not read: the call
// answers false and the position stays, so a reader stops at the first short
// field and never reads past the end. The bytes are not owned.
class ByteReader {
public:
    ByteReader(const unsigned char* data, std::size_t size) : data(data), size(size) {}

    std::size_t remaining() const { return size - pos; }

    bool bytes(void* out, std::size_t n) {
        if (n > remaining()) return false;
        if (n > 0) std::memcpy(out, data + pos, n);
        pos += n;
        return true;
    }
    bool i32(std::int32_t& out) { return field(out, &le::getI32, 4); }
    bool f64(double& out) { return field(out, &le::getF64, 8); }

private:
    template <class T>
    bool field(T& out, T (*decode)(const unsigned char*), std::size_t width) {
        if (width > remaining()) return false;
        out = decode(data + pos);
        pos += width;
        return true;
    }

    const unsigned char* data;
    std::size_t size;
    std::size_t pos = 0;
};

}  // namespace storage
