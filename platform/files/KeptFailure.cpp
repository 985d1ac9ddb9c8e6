/*
 * Stores the exception being handled, rethrows it locally to learn its type, and turns it into an
 * errno value.
 */
#include "platform/files/KeptFailure.h"

#include <cerrno>

#include "platform/Errors.h"

namespace platform {

void KeptFailure::keepCurrent() noexcept {
    if (!failure) {
        failure = std::current_exception();
        try {
            std::rethrow_exception(failure);
        } catch (const ESystemCallError& error) {
            errorNumber = error.error() != 0 ? error.error() : EIO;
        } catch (...) {
            errorNumber = EIO;
        }
    }
    // Done last, and for later failures too, which thus report the first one's errno.
    errno = errorNumber;
}

void KeptFailure::throwIfKept() const {
    if (failure) std::rethrow_exception(failure);
}

}  // namespace platform
