#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct zip;
class ArchiveSource;
class ArchiveTarget;

// One ZIP file through libzip, opened for writing a new archive or for
// reading one. Writing goes to a temporary file, through the platform's door
// (ArchiveTarget), that replaces the target only when close() succeeds; destroying an archive that
// was not closed discards it, leaving an older file at the path as it was. What libzip reads (the
// archive read, the files added) it reads through the door too (ArchiveSource). Entries stream from
// and to files in fixed buffers. Errors are EHolterError naming the path or entry and libzip's
// reason; a refusal of the door (platform::EFolderRefused) or a failed read
// (ESystemCallError "error reading file: <file>") is thrown as it is. Not thread-safe.
class TZipFile {
public:
    enum class Mode { Write, Read };

    TZipFile(const std::filesystem::path& path, Mode mode);
    ~TZipFile();
    TZipFile(const TZipFile&) = delete;
    TZipFile& operator=(const TZipFile&) = delete;

    // Adds the file (looked at now, read when the archive is closed) under
    // `entryName`, deflated at zlib's default level.
    void addFile(const std::string& entryName, const std::filesystem::path& file);
    // The archive comment; at most 65535 bytes.
    void setComment(const std::string& comment);
    // Writes the archive, keeping the windows painted while it compresses
    // (platform/BusyWindow.h). `compressed`, when given, is told often on
    // this thread meanwhile the share of the added files' bytes read into
    // the archive so far (0 to 1, growing); what it throws ends the write,
    // as a failure of it would, and is thrown here. Throws "error writing
    // archive: <path>: <reason>", or platform::EFolderNotHeld when the
    // target lies in a folder held no more.
    void close(const std::function<void(double)>& compressed = {});

    // What the central directory declares of an entry.
    struct EntryInfo {
        std::uint64_t size = 0;  // uncompressed bytes
        bool symlink = false;    // stored as a symbolic link
    };
    // The entry of exactly that name; nullopt when there is none.
    std::optional<EntryInfo> entryInfo(const std::string& entryName) const;

    // The raw archive comment; empty when there is none.
    std::string comment() const;
    // Extracts the entry of exactly that name into `target` (created or
    // replaced), flushed to the disk before it returns. False when the archive has no such entry.
    // Throws EArchiveEntryError "corrupt archive entry: <name>" when the entry cannot be read whole
    // (bad CRC, truncated or unsupported data, more bytes than its declared size; the partial file
    // is removed), "error writing file: <target>" when the target cannot be written, and the
    // archive's read error as the class says (the partial file removed too). At most the
    // declared size is ever written. `extracted`, when given, is told the bytes of each
    // piece as it is written; what it throws ends the extraction (the partial file
    // removed) and is thrown here. The windows are kept painted meanwhile.
    bool extract(const std::string& entryName, const std::filesystem::path& target,
                 const std::function<void(std::uint64_t)>& extracted = {});

private:
    void openToRead();
    [[noreturn]] void fail(const std::string& what) const;
    // Throws what a read of libzip's failed on, if one did.
    void throwIfReadFailed() const;

    std::filesystem::path path;
    std::unique_ptr<ArchiveTarget> output;               // where a new archive goes
    std::vector<std::unique_ptr<ArchiveSource>> inputs;  // the archive read, or the files added
    zip* archive = nullptr;
};
