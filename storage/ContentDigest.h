#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace storage {

// What tells one content of a file from another without holding it: its
// size and a 64-bit hash of its bytes, fed in pieces in order. The hash is
// FNV-1a taken a word of eight bytes at a time in four lanes, each word to
// the lane of its place, the lanes then folded into one: a study's open and
// close hash its whole class file, which FNV-1a byte by byte made several
// times slower than both put together. Two contents of one size that differ
// only within one aligned word (a byte, a field of up to eight) always give
// two hashes, since each step maps its lane to one other for a given word
// and each word to one other for a given lane, and so does the fold; an
// edit of one field is never taken for no change. Any other pair of
// contents of one size shares a hash by a chance of about one in 2^64.
// Words are read in the machine's byte order: a digest is compared within
// the process that made it, never stored.
class ContentDigest {
public:
    // The digest of `bytes` alone.
    static ContentDigest of(std::string_view bytes);

    // The bytes that follow those given so far.
    void add(std::string_view bytes);

    std::uint64_t size() const { return bytes; }
    std::uint64_t hash() const;

    bool operator==(const ContentDigest& other) const {
        return size() == other.size() && hash() == other.hash();
    }

private:
    static constexpr std::size_t kLanes = 4;
    static constexpr std::size_t kBlock = kLanes * sizeof(std::uint64_t);
    static constexpr std::uint64_t kBasis = 14695981039346656037u;

    void addBlocks(const char* from, std::size_t count);

    std::uint64_t bytes = 0;
    std::array<std::uint64_t, kLanes> lanes{kBasis, kBasis, kBasis, kBasis};
    // The bytes given past the last whole block: size() % kBlock of them.
    std::array<char, kBlock> tail{};
};

}  // namespace storage
