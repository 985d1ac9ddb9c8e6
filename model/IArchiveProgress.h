#pragma once

// Progress of a study archive's save or restore (THolterDatabase::saveArchive,
// loadArchive), called synchronously on the thread that does it, while it
// works: the percent of the recording's bytes (every study file's) compressed
// into the archive, or extracted from it, once for each percent reached, in
// growing order. What comes after the last (the archive put in place, the
// studies entered in the tables) is not counted. An exception thrown here
// ends the work as its own failure would.
class IArchiveProgress {
public:
    virtual ~IArchiveProgress() = default;
    virtual void archiveProgress(int percent) = 0;
};
