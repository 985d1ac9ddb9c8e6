#include "platform/RemovalTurn.h"

#include <unistd.h>

#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/AtomicFile.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

constexpr std::size_t kNonceDigits = 16;

// "HOLD.removing" (as an earlier program named its one mark) or
// "HOLD.removing.<16 hex digits>"; not the temporary file of a mark being
// written.
bool isMarkName(std::string_view name) {
    const std::string_view base = RemovalTurn::kMarkName;
    if (!name.starts_with(base)) return false;
    name.remove_prefix(base.size());
    if (name.empty()) return true;
    return name.size() == kNonceDigits + 1 && name[0] == '.' &&
           name.find_first_not_of("0123456789abcdef", 1) == std::string_view::npos;
}

std::string freshMarkName() {
    std::random_device source;
    const unsigned long long nonce = (static_cast<unsigned long long>(source()) << 32) ^
                                     static_cast<unsigned long long>(source());
    char digits[kNonceDigits + 1];
    std::snprintf(digits, sizeof digits, "%016llx", nonce);
    return std::string(RemovalTurn::kMarkName) + "." + digits;
}

bool isAbandoned(const HoldFile& mark) {
    const HoldOwner& remover = mark.owner();
    if (remover.onThisMachine()) return remover.endedHere();
    return std::chrono::system_clock::now() - mark.modified() > RemovalTurn::kAbandonedAge;
}

}  // namespace

RemovalTurn::RemovalTurn(const fs::path& folder) {
    const fs::path mark = folder / freshMarkName();
    if (writeNewFileAtomically(mark, HoldOwner::ofThisProcess().text())) own = mark;
    others = lookAtMarks(folder, mark);
}

RemovalTurn::~RemovalTurn() {
    if (own) ::unlink(own->c_str());
}

RemovalTurn::Marks RemovalTurn::lookAtMarks(const fs::path& folder, const fs::path& ownMark) {
    Marks marks;
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        if (entry->path() == ownMark || !isMarkName(entry->path().filename().string())) continue;
        auto mark = std::make_unique<HoldFile>(entry->path());
        if (mark->kind() == HoldFile::Kind::Unreadable) {
            marks.unreadable = std::move(mark);
            return marks;
        }
        if (mark->kind() != HoldFile::Kind::Hold) continue;
        if (!isAbandoned(*mark))
            marks.remover = mark->owner();
        else if (mark->stillNamed())
            ::unlink(mark->path().c_str());
    }
    return marks;
}

}  // namespace platform
