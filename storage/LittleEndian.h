#pragma once

#include <bit>
#include <cstdint>
#include <limits>

// Little-endian fields of the binary study files, packed byte by byte so the
// layouts never depend on struct padding or on the host's byte order. Floats
// are IEEE 754 (checked below); callers pass pointers to at least the field's
// width.
namespace storage::le {

static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<double>::is_iec559,
              "the study files store IEEE 754 floats");

inline void putU32(unsigned char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

inline std::uint32_t getU32(const unsigned char* p) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(p[i]) << (8 * i);
    return v;
}

inline void putU64(unsigned char* p, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

inline std::uint64_t getU64(const unsigned char* p) {
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(p[i]) << (8 * i);
    return v;
}

inline void putI16(unsigned char* p, std::int16_t v) {
    const auto u = static_cast<std::uint16_t>(v);
    p[0] = static_cast<unsigned char>(u);
    p[1] = static_cast<unsigned char>(u >> 8);
}

inline std::int16_t getI16(const unsigned char* p) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | (p[1] << 8)));
}

inline void putI32(unsigned char* p, std::int32_t v) { putU32(p, static_cast<std::uint32_t>(v)); }
inline std::int32_t getI32(const unsigned char* p) { return static_cast<std::int32_t>(getU32(p)); }

inline void putF32(unsigned char* p, float v) { putU32(p, std::bit_cast<std::uint32_t>(v)); }
inline float getF32(const unsigned char* p) { return std::bit_cast<float>(getU32(p)); }

inline void putF64(unsigned char* p, double v) { putU64(p, std::bit_cast<std::uint64_t>(v)); }
inline double getF64(const unsigned char* p) { return std::bit_cast<double>(getU64(p)); }

}  // namespace storage::le
