#include "storage/ContentDigest.h"

#include <algorithm>
#include <cstring>

namespace storage {

namespace {

constexpr std::uint64_t kPrime = 1099511628211u;
constexpr std::size_t kWord = sizeof(std::uint64_t);

// One step of FNV-1a on a word: for a given word a lane maps to one other,
// and for a given lane a word does.
std::uint64_t step(std::uint64_t value, std::uint64_t word) { return (value ^ word) * kPrime; }

std::uint64_t wordAt(const char* from, std::size_t count = kWord) {
    std::uint64_t word = 0;
    std::memcpy(&word, from, count);
    return word;
}

}  // namespace

ContentDigest ContentDigest::of(std::string_view bytes) {
    ContentDigest digest;
    digest.add(bytes);
    return digest;
}

void ContentDigest::add(std::string_view more) {
    const std::size_t held = bytes % kBlock;
    bytes += more.size();
    if (held != 0) {
        const std::size_t taken = std::min(kBlock - held, more.size());
        std::copy_n(more.begin(), taken, tail.begin() + held);
        more.remove_prefix(taken);
        if (held + taken < kBlock) return;
        addBlocks(tail.data(), 1);
    }
    const std::size_t whole = more.size() / kBlock;
    addBlocks(more.data(), whole);
    more.remove_prefix(whole * kBlock);
    std::copy(more.begin(), more.end(), tail.begin());
}

// The lanes are stepped in locals: stores into the members might alias the
// bytes read, and would have every word read again.
void ContentDigest::addBlocks(const char* from, std::size_t count) {
    std::array<std::uint64_t, kLanes> state = lanes;
    for (const char* end = from + count * kBlock; from != end; from += kBlock)
        for (std::size_t lane = 0; lane < kLanes; ++lane)
            state[lane] = step(state[lane], wordAt(from + lane * kWord));
    lanes = state;
}

// The tail's last word is read as far as it goes, zero past it: the size
// tells contents of other lengths apart.
std::uint64_t ContentDigest::hash() const {
    std::uint64_t value = kBasis;
    for (const std::uint64_t lane : lanes) value = step(value, lane);
    const std::size_t held = bytes % kBlock;
    for (std::size_t at = 0; at < held; at += kWord)
        value = step(value, wordAt(tail.data() + at, std::min(kWord, held - at)));
    return value;
}

}  // namespace storage
