/*
 * Composes the exception's English text from the problem and the entry name, and keeps both for
 * callers.
 */
#include "storage/EArchiveEntryError.h"

#include <utility>

namespace {

std::string textOf(EArchiveEntryError::Problem problem, const std::string& entry) {
    switch (problem) {
        case EArchiveEntryError::Problem::Missing:
            return "missing archive entry: " + entry;
        case EArchiveEntryError::Problem::NoRecording:
            return "archive entry without a recording: " + entry;
        case EArchiveEntryError::Problem::TooLarge:
            return "archive entry too large: " + entry;
        // Leaves the switch for the final return, so a value outside the enumerators gets a text
        // too.
        case EArchiveEntryError::Problem::Corrupt:
            break;
    }
    return "corrupt archive entry: " + entry;
}

}  // namespace

// The base is built before the members, so textOf reads entry before it is moved from.
EArchiveEntryError::EArchiveEntryError(Problem problem, std::string entry)
    : EHolterError(textOf(problem, entry)), kind(problem), name(std::move(entry)) {}
