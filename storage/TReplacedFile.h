#pragma once

#include <string>

// A file that is always written whole, replaced atomically (temporary file,
// then rename), remembering what it holds as read or last written: a part
// whose content is encoded whole writes it only when the encoding differs,
// and tells whether memory holds what the file does not. UI thread only.
class TReplacedFile {
public:
    explicit TReplacedFile(std::string path) : path(std::move(path)) {}

    const std::string& getPath() const { return path; }
    // What the file holds now, as read by its owner.
    void remember(std::string bytes) { inFile = std::move(bytes); }
    bool differsFrom(const std::string& bytes) const { return bytes != inFile; }
    // Replaces the file with `bytes`; a failure throws (platform/AtomicFile.h)
    // and the file stays as it was.
    void write(std::string bytes);
    // The same, only when `bytes` is not what the file holds.
    void writeChanged(std::string bytes);

private:
    std::string path;
    std::string inFile;
};
