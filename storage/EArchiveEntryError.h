#pragma once

#include <string>

#include "platform/Errors.h"

// An entry of a study archive (or a loose file of an import) that a restore
// cannot take. what() is the short English text of the file classes
// ("corrupt archive entry: 00000005.study"); the problem and the entry's name
// let the program say it in the interface's language.
class EArchiveEntryError : public EHolterError {
public:
    enum class Problem {
        Missing,      // a study without its ".study" or ".ecg"
        NoRecording,  // a ".ecg" that holds its header and no sample
        Corrupt,      // not readable whole, a symbolic link, or not what its kind holds
        TooLarge,     // past TStudyArchive::entryLimit
    };

    EArchiveEntryError(Problem problem, std::string entry);

    Problem problem() const { return kind; }
    const std::string& entry() const { return name; }

private:
    Problem kind;
    std::string name;
};
