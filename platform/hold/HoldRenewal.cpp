#include "platform/hold/HoldRenewal.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/AtomicFile.h"
#include "platform/Log.h"

namespace platform {
namespace {

constexpr std::string_view kLogModule = "platform";

// What `file` holds now, read through its name; false when it cannot be
// read (no judgement then).
bool readByName(const std::filesystem::path& file, std::size_t expected, std::string& out) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    out.assign(expected + 1, '\0');
    std::size_t total = 0;
    while (total < out.size()) {
        const ssize_t count =
            ::pread(fd, out.data() + total, out.size() - total, static_cast<off_t>(total));
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) break;
        total += static_cast<std::size_t>(count);
    }
    ::close(fd);
    out.resize(total);
    return true;
}

}  // namespace

HoldRenewal::HoldRenewal(std::filesystem::path file, int fd, HoldOwner own,
                         std::chrono::milliseconds period)
    : file(std::move(file)),
      fd(fd),
      own(std::move(own)),
      ownText(this->own.text()),
      period(period),
      worker([this] { run(); }) {}

HoldRenewal::~HoldRenewal() {
    {
        const std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    worker.join();
}

void HoldRenewal::run() {
    std::unique_lock lock(mutex);
    while (!wake.wait_for(lock, period, [this] { return stopping; })) {
        if (!stillOwn()) {
            gone.store(true, std::memory_order_release);
            logWarning(kLogModule, "the hold " + file.string() +
                                       " is no longer this program's: nothing more is written "
                                       "to its folder");
            return;
        }
        renew();
    }
}

// A name that names another file, or a text that is not the own one, is
// another's hold (or none); a read that fails while the name still names
// the own file tells nothing.
bool HoldRenewal::stillOwn() const {
    if (!namesOpenFile(file, fd)) return false;
    std::string now;
    return !readByName(file, ownText.size(), now) || now == ownText;
}

// A write that fails (a drive pulled out) is not retried: the next check
// finds out what happened.
void HoldRenewal::renew() {
    own.renewal = (own.renewal.value_or(0) + 1) % 1'000'000'000'000ULL;
    const std::string digits = HoldOwner::renewalDigits(*own.renewal);
    if (::pwrite(fd, digits.data(), digits.size(), static_cast<off_t>(own.renewalOffset())) ==
        static_cast<ssize_t>(digits.size())) {
        ownText = own.text();
        ::fdatasync(fd);
    }
}

}  // namespace platform
