#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// The names the hold of a database folder uses beside "HOLD": the removal
// marks ("HOLD.removing.<16 hex digits>"), the holds moved by their removers
// ("HOLD.removed.<the digits of the remover's mark>") and the probes of the
// folder's clock ("HOLD.clock.<16 hex digits>"). Every name is made and
// recognised here, and a name is never made twice.
class HoldNames {
public:
    static constexpr const char* kHold = "HOLD";
    static constexpr const char* kMark = "HOLD.removing";
    static constexpr const char* kMoved = "HOLD.removed";
    static constexpr const char* kProbe = "HOLD.clock";

    // "<base>.<16 random hex digits>": a name no program has used before.
    static std::string unique(std::string_view base);
    // Whether `name` (a file name, no folder) is one that unique(base) makes;
    // for kMark also the one mark an earlier program made, "HOLD.removing".
    static bool isOf(std::string_view base, std::string_view name);
    // The moved hold of the mark `mark`, and the mark of the moved hold
    // `moved`: the same digits under the other base.
    static std::filesystem::path movedOf(const std::filesystem::path& mark);
    static std::filesystem::path markOf(const std::filesystem::path& moved);
};

}  // namespace platform
