#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The program named by a database folder's hold file or by a removal mark
// (DatabaseHold): its process stamp (ProcessStamp.h, meaningful on its own
// computer only), computer and user, when it wrote the file, and in a hold
// the count of its renewals.
//
// The text is "key=value" lines, the "since=" line last, so that a text cut
// short (a read that a network folder's stale length stopped early) never
// names a program. A hold with a renewal count is padded to a multiple of
// kHoldLength, so that one hold's length cached by such a folder is the next
// one's too, and the count is written in place at a fixed offset, always
// with as many digits.
struct HoldOwner {
    static constexpr std::size_t kHoldLength = 512;
    static constexpr int kRenewalDigits = 12;

    std::string stamp;
    std::string host;     // host name
    std::string machine;  // /etc/machine-id, empty when unknown
    std::string user;     // login name, empty when unknown
    long long since = 0;  // seconds since 1970-01-01 UTC
    // How often its holder renewed the hold; none for a mark and for the
    // hold of a program that does not renew it (an earlier version).
    std::optional<unsigned long long> renewal;

    bool operator==(const HoldOwner&) const = default;

    std::string text() const;
    // Where the renewal count's digits begin in text(); 0 without a count.
    std::size_t renewalOffset() const;
    static std::string renewalDigits(unsigned long long count);
    // The same program, whatever its renewal count.
    bool sameProgram(const HoldOwner& other) const;
    // The owner a text names; nothing for a text that names none (no stamp,
    // host or time: an empty file, another file, garbage).
    static std::optional<HoldOwner> parse(std::string_view text);
    // The owner of a file the calling process writes now.
    static HoldOwner ofThisProcess();
    // A program of this computer: the machine id and the host name both
    // agree (the host name alone where a machine id is unknown). Computers
    // cloned from one image share the machine id, not the name.
    bool onThisMachine() const;
    // A program of this computer that has ended (its process stamp names no
    // running process): the only owner whose end can be known.
    bool endedHere() const;
    // `since` as a local date-time value (DateTime.h).
    double sinceLocal() const;
};

}  // namespace platform
