/*
 * Makes and checks names of a base, a dot and sixteen hex digits, and swaps the base so that a
 * mark and its moved hold are paired by digits alone.
 */
#include "platform/hold/HoldNames.h"

#include <algorithm>
#include <cstdio>
#include <random>

namespace platform {
namespace {

constexpr std::size_t kDigits = 16;

// The same digits under another base.
std::filesystem::path rebased(const std::filesystem::path& path, std::string_view from,
                              std::string_view to) {
    // The first from.size() characters are dropped without being compared, so the caller must pass
    // a name with that base. The clamp keeps substr from throwing on a shorter name.
    const std::string name = path.filename().string();
    return path.parent_path() / (std::string(to) + name.substr(std::min(from.size(), name.size())));
}

}  // namespace

std::string HoldNames::unique(std::string_view base) {
    // Drawn afresh each time: processes forked from one parent would share
    // any generator's state.
    std::random_device source;
    const unsigned long long nonce = (static_cast<unsigned long long>(source()) << 32) ^
                                     static_cast<unsigned long long>(source());
    char digits[kDigits + 1];
    // Zero padding keeps the length fixed, as isOf demands: a nonce of 255 gives fourteen zeros
    // and then ff.
    std::snprintf(digits, sizeof digits, "%016llx", nonce);
    return std::string(base) + "." + digits;
}

bool HoldNames::isOf(std::string_view base, std::string_view name) {
    if (!name.starts_with(base)) return false;
    name.remove_prefix(base.size());
    if (name.empty()) return base == kMark;
    return name.size() == kDigits + 1 && name[0] == '.' &&
           name.find_first_not_of("0123456789abcdef", 1) == std::string_view::npos;
}

std::filesystem::path HoldNames::movedOf(const std::filesystem::path& mark) {
    return rebased(mark, kMark, kMoved);
}

std::filesystem::path HoldNames::markOf(const std::filesystem::path& moved) {
    return rebased(moved, kMoved, kMark);
}

}  // namespace platform
