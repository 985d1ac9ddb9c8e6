#pragma once

#include <exception>

// What a write made inside a C library's callback threw (a refusal of the
// door, WriteChecks.h, a system call's error such as a full drive):
// nothing may cross the C library, so the failure is kept, the callback
// fails as its library expects (stdio's cookie write: 0 bytes, errno set;
// libzip's source: -1), and the caller throws it once the library returns,
// so that the user is told the refusal or the system's error itself. Only
// the first failure is kept: what follows it is its consequence. Not
// thread-safe: one stream or archive, one thread.
namespace platform {

class KeptFailure {
public:
    // Runs `work`; true when it returned. Anything it throws is kept (when
    // nothing was kept before), errno is set to the failure's error (EIO for
    // one without an errno), and false is returned.
    template <typename Work>
    bool run(Work&& work) noexcept {
        try {
            work();
            return true;
        } catch (...) {
            keepCurrent();
            return false;
        }
    }
    // Keeps the exception being handled, as run() does.
    void keepCurrent() noexcept;

    bool kept() const { return failure != nullptr; }
    // The errno of the failure kept (ESystemCallError's, EIO for any other),
    // 0 when none is kept.
    int error() const { return errorNumber; }
    // Throws the failure kept, if any.
    void throwIfKept() const;

private:
    std::exception_ptr failure;
    int errorNumber = 0;
};

}  // namespace platform
