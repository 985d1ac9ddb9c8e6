#pragma once

#include <cstdint>
#include <string_view>

namespace storage {

// What tells one content of a file from another without holding it: its
// size and a 64-bit FNV-1a hash of its bytes, fed in pieces in order. Two
// contents of one size that differ in a single byte always give two hashes
// (each step of FNV-1a maps a hash to one other), so an edit of one field is
// never taken for no change; any other pair of contents of one size shares a
// hash by a chance of about one in 2^64.
class ContentDigest {
public:
    // The digest of `bytes` alone.
    static ContentDigest of(std::string_view bytes);

    // The bytes that follow those given so far.
    void add(std::string_view bytes);

    std::uint64_t size() const { return bytes; }
    std::uint64_t hash() const { return value; }

    bool operator==(const ContentDigest&) const = default;

private:
    std::uint64_t bytes = 0;
    std::uint64_t value = 14695981039346656037u;
};

}  // namespace storage
