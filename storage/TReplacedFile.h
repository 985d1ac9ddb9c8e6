#pragma once

#include <string>
#include <string_view>

#include "storage/ContentDigest.h"

// A file that is always written whole, replaced atomically (temporary file,
// then rename), remembering what it holds as read or last written: a part
// whose content is encoded whole writes it only when the encoding differs,
// and tells whether memory holds what the file does not. What the file
// holds is remembered by its digest (ContentDigest.h), not its bytes: a
// class file has four bytes for every beat of the recording, and a copy of
// them kept beside the classes that hold them grew every open study's and
// every processing run's memory with the recording's length. UI thread only.
class TReplacedFile {
public:
    explicit TReplacedFile(std::string path) : path(std::move(path)) {}

    const std::string& getPath() const { return path; }
    // What the file holds now, as read by its owner.
    void remember(std::string_view bytes) { inFile = storage::ContentDigest::of(bytes); }
    bool differsFrom(std::string_view bytes) const {
        return storage::ContentDigest::of(bytes) != inFile;
    }
    // Replaces the file with `bytes`; a failure throws (platform/files/AtomicFile.h)
    // and the file stays as it was.
    void write(std::string_view bytes);
    // The same, only when `bytes` is not what the file holds.
    void writeChanged(std::string_view bytes);

private:
    std::string path;
    storage::ContentDigest inFile;
};
