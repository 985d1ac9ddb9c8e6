/*
 * Zip archives are written and read through libzip, while ArchiveSource and ArchiveTarget stand
 * between libzip and the files on disk. For writing, the constructor opens an empty archive,
 * addFile and setComment register content, and close makes libzip read, compress and write it; an
 * archive destroyed before that is discarded. For reading, entryInfo looks an entry up and extract
 * copies it to a file, checking its length. Failures kept by sources, the target or callbacks are
 * thrown before libzip's own, more general text.
 */
#include "storage/TZipFile.h"

#include <sys/stat.h>
#include <zip.h>

#include <cerrno>
#include <memory>
#include <utility>
#include <vector>

#include "platform/BusyWindow.h"
#include "platform/Errors.h"
#include "platform/door/HeldFolders.h"
#include "platform/files/FileWrites.h"
#include "platform/files/Folders.h"
#include "platform/files/KeptFailure.h"
#include "storage/ArchiveSource.h"
#include "storage/ArchiveTarget.h"
#include "storage/EArchiveEntryError.h"

namespace {

// The text belongs to the error object, so it is copied before zip_error_fini releases it.
std::string openErrorText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

// Lets unique_ptr close an entry on each way out of extract, exceptions included.
struct EntryCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

// Copies the entry's data into `target`, open as `fd`, chunk by chunk
// through the door, telling `extracted` each chunk; false when libzip
// reports a read or CRC error or the data runs past `declared` bytes
// (nothing past them is written).
bool copyEntry(zip_file_t* entry, std::uint64_t declared, int fd,
               const std::filesystem::path& target,
               const std::function<void(std::uint64_t)>& extracted) {
    // One buffer of 262144 bytes serves the whole entry: 600000 bytes take reads of 262144, 262144
    // and 75712 when each read fills it.
    std::vector<char> buffer(256 * 1024);
    std::uint64_t copied = 0;
    for (;;) {
        const zip_int64_t n = zip_fread(entry, buffer.data(), buffer.size());
        if (n < 0) return false;
        // The end of the data counts as success only at the exact length: 900 bytes of a declared
        // 1000 give false.
        if (n == 0) return copied == declared;
        // Checked before the write: with 900 of 1000 bytes copied, a chunk of 200 is refused
        // whole.
        if (copied + static_cast<std::uint64_t>(n) > declared) return false;
        // The bytes copied so far are also the write position, so the count may grow only after
        // the write.
        platform::writeAt(fd, target, static_cast<long long>(copied), buffer.data(),
                          static_cast<std::size_t>(n));
        copied += static_cast<std::uint64_t>(n);
        platform::busyWindow::keepPainted();
        if (extracted) extracted(static_cast<std::uint64_t>(n));
    }
}

// What libzip's callbacks reach while an archive is written.
struct Closing {
    // Both references borrow from the running close(), so the callbacks holding this state must be
    // unregistered if the archive outlives that call.
    const std::vector<std::unique_ptr<ArchiveSource>>& inputs;
    const std::function<void(double)>& compressed;
    // An exception must not travel through libzip's C code, so it is held here and thrown once
    // zip_close has returned.
    platform::KeptFailure failure;
};

// The share of the added files' bytes libzip has read: its own share counts
// entries, whatever their size, and a recording is most of an archive.
double shareRead(const std::vector<std::unique_ptr<ArchiveSource>>& inputs) {
    zip_uint64_t read = 0;
    zip_uint64_t size = 0;
    for (const std::unique_ptr<ArchiveSource>& input : inputs) {
        // With files of 900 and 100 bytes, the first one read fully gives 900 / 1000 = 0.9, where
        // counting entries would give one half.
        read += input->readSoFar();
        size += input->size();
    }
    // With no bytes to read the work counts as done, which also avoids dividing by zero.
    return size == 0 ? 1.0 : static_cast<double>(read) / static_cast<double>(size);
}

// Called for every piece libzip writes.
void closeProgress(zip_t*, double, void* state) {
    auto& closing = *static_cast<Closing*>(state);
    platform::busyWindow::keepPainted();
    // Once the caller's function has failed it is not called again, though libzip may report more
    // pieces before it stops.
    if (!closing.compressed || closing.failure.kept()) return;
    closing.failure.run([&closing] { closing.compressed(shareRead(closing.inputs)); });
}

// A failure kept ends the write.
int closeCancelled(zip_t*, void* state) {
    // A nonzero answer makes libzip cancel, so zip_close fails and close() can throw the kept
    // exception.
    return static_cast<const Closing*>(state)->failure.kept() ? 1 : 0;
}

// Flushes and closes the descriptor; a flush step or a close that fails
// fails the write (a disk tells a lost writeback once, at the first step
// that waits for it; a network folder may tell it only at the close).
class ExtractedFile {
public:
    explicit ExtractedFile(const std::filesystem::path& target)
        : target(target), fd(platform::openForWriting(target, platform::Opening::CreateOrEmpty)) {
        // Throwing here means the destructor never runs, and there is no descriptor to close.
        if (fd < 0)
            platform::failWriting("error writing file: " + target.string(), "open", errno, target);
    }
    // Finds an open descriptor only when close() was not reached or its flush failed. The result
    // is dropped because another failure is already on its way.
    ~ExtractedFile() {
        if (fd >= 0) platform::closeFile(fd, target);
    }
    // A copy would close the same descriptor twice.
    ExtractedFile(const ExtractedFile&) = delete;
    ExtractedFile& operator=(const ExtractedFile&) = delete;

    int descriptor() const { return fd; }
    void close(std::uint64_t written) {
        if (const std::error_code flushed = platform::flushFile(fd, target, written))
            platform::failWriting("error writing file: " + target.string(), "fsync",
                                  flushed.value(), target);
        // The descriptor is given up before the close is tried, so a close that fails and throws
        // is not repeated by the destructor.
        const int closing = std::exchange(fd, -1);
        if (platform::closeFile(closing, target) != 0)
            platform::failWriting("error writing file: " + target.string(), "write", errno, target);
    }

private:
    std::filesystem::path target;
    int fd;
};

bool isSymlink(zip_uint8_t system, zip_uint32_t attributes) {
    // Unix archives keep the file mode in the upper 16 bits: 0xA1FF0000 shifted gives 0xA1FF,
    // masked 0xA000, which is S_IFLNK. Other systems put no such mode there, hence the first test.
    return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

}  // namespace

TZipFile::TZipFile(const std::filesystem::path& path, Mode mode) : path(path) {
    if (mode == Mode::Read) {
        openToRead();
        return;
    }
    output = std::make_unique<ArchiveTarget>(path);
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = output->source(&error);
    if (source != nullptr) {
        // ZIP_TRUNCATE ignores the content of an archive already at the path, so writing starts
        // from no entries.
        archive = zip_open_from_source(source, ZIP_CREATE | ZIP_TRUNCATE, &error);
        // libzip takes over the source only when the open succeeds; after a failure it must be
        // freed here.
        if (archive == nullptr) zip_source_free(source);
    }
    if (archive == nullptr) {
        const std::string text = zip_error_strerror(&error);
        zip_error_fini(&error);
        // A target in a held folder that was refused (it does not answer)
        // is told as such.
        output->throwIfFailed();
        throw EHolterError("error writing archive: " + path.string() + ": " + text);
    }
}

// The texts libzip's own open by name gives.
void TZipFile::openToRead() {
    try {
        inputs.push_back(std::make_unique<ArchiveSource>(path));
    } catch (const ESystemCallError& failure) {
        // Only a missing file gets the "no such file" text; other system errors are told as a
        // failed open.
        throw EHolterError("error opening archive: " + path.string() + ": " +
                           openErrorText(failure.error() == ENOENT ? ZIP_ER_NOENT : ZIP_ER_OPEN));
    }
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = inputs.back()->source(&error);
    if (source != nullptr) {
        archive = zip_open_from_source(source, ZIP_RDONLY, &error);
        if (archive == nullptr) zip_source_free(source);
    }
    if (archive == nullptr) {
        const std::string text = zip_error_strerror(&error);
        zip_error_fini(&error);
        // A read error kept by the source says more than libzip's text, so it goes first; without
        // one this call returns and the general error follows.
        throwIfReadFailed();
        throw EHolterError("error opening archive: " + path.string() + ": " + text);
    }
}

TZipFile::~TZipFile() {
    // Drops unwritten changes. After a successful close() the pointer is null and nothing is left
    // to discard.
    if (archive != nullptr) zip_discard(archive);
}

void TZipFile::fail(const std::string& what) const {
    // Reads the archive's latest error, so it must be called before another libzip call on the
    // archive can replace it.
    throw EHolterError(what + ": " + zip_strerror(archive));
}

void TZipFile::throwIfReadFailed() const {
    for (const std::unique_ptr<ArchiveSource>& input : inputs) input->throwIfFailed();
}

void TZipFile::addFile(const std::string& entryName, const std::filesystem::path& file) {
    // The source stays in inputs because close() still needs it, for reading, for the progress
    // share and for its kept failure.
    inputs.push_back(std::make_unique<ArchiveSource>(file));
    // The error goes into the archive itself, where fail() looks for it.
    zip_source_t* source = inputs.back()->source(zip_get_error(archive));
    if (source == nullptr) fail("error reading file: " + file.string());
    // Without ZIP_FL_OVERWRITE, a name already in the archive is an error rather than a
    // replacement.
    const zip_int64_t index = zip_file_add(archive, entryName.c_str(), source, ZIP_FL_ENC_GUESS);
    if (index < 0) {
        // The archive owns the source only after a successful add, so it is freed here but not
        // when setting the compression fails below.
        zip_source_free(source);
        fail("error writing archive: " + path.string());
    }
    // The final 0 selects the default deflate level, not storing without compression.
    if (zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 0) != 0)
        fail("error writing archive: " + path.string());
}

// The longest comment is 65535 bytes; 65536 converted to 16 bits would become 0.
void TZipFile::setComment(const std::string& comment) {
    // libzip takes the length as 16 bits; a longer text would wrap silently.
    if (comment.size() > 65535) throw EHolterError("archive comment too long: " + path.string());
    if (zip_set_archive_comment(archive, comment.data(),
                                static_cast<zip_uint16_t>(comment.size())) != 0)
        fail("error writing archive: " + path.string());
}

void TZipFile::close(const std::function<void(double)>& compressed) {
    Closing closing{inputs, compressed, {}};
    // A precision of 0.0 asks for each progress step. Both callbacks point to the local above, so
    // they are registered only for this one zip_close.
    zip_register_progress_callback_with_state(archive, 0.0, &closeProgress, nullptr, &closing);
    zip_register_cancel_callback_with_state(archive, &closeCancelled, nullptr, &closing);
    if (zip_close(archive) != 0) {
        // The archive stays until it is discarded; what its callbacks reach
        // ends here.
        zip_register_progress_callback_with_state(archive, 0.0, nullptr, nullptr, nullptr);
        zip_register_cancel_callback_with_state(archive, nullptr, nullptr, nullptr);
        // The order goes from cause to symptom: the caller's exception, a failed input, a failed
        // target, then libzip's text, which after a cancel would tell only of the cancel.
        closing.failure.throwIfKept();
        throwIfReadFailed();
        if (output) output->throwIfFailed();
        fail("error writing archive: " + path.string());
    }
    // A successful zip_close has freed the archive; the destructor must not discard it again.
    archive = nullptr;
}

std::string TZipFile::comment() const {
    int length = 0;
    // ZIP_FL_ENC_RAW returns the stored bytes without conversion, with their length given
    // separately.
    const char* text = zip_get_archive_comment(archive, &length, ZIP_FL_ENC_RAW);
    return text != nullptr && length > 0 ? std::string(text, static_cast<std::size_t>(length))
                                         : std::string();
}

std::optional<TZipFile::EntryInfo> TZipFile::entryInfo(const std::string& entryName) const {
    const zip_int64_t index = zip_name_locate(archive, entryName.c_str(), ZIP_FL_ENC_RAW);
    // An absent entry is an ordinary answer; one that is listed but cannot be described throws
    // instead.
    if (index < 0) return std::nullopt;
    zip_stat_t stat;
    zip_stat_init(&stat);
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    // The size must be marked valid because extract takes it as the exact length; valid is looked
    // at only once the stat has succeeded.
    if (zip_stat_index(archive, static_cast<zip_uint64_t>(index), 0, &stat) != 0 ||
        (stat.valid & ZIP_STAT_SIZE) == 0 ||
        zip_file_get_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, &system,
                                         &attributes) != 0)
        throw EArchiveEntryError(EArchiveEntryError::Problem::Corrupt, entryName);
    return EntryInfo{stat.size, isSymlink(system, attributes)};
}

bool TZipFile::extract(const std::string& entryName, const std::filesystem::path& target,
                       const std::function<void(std::uint64_t)>& extracted) {
    const std::optional<EntryInfo> info = entryInfo(entryName);
    // False means only that there is no such entry, and the target has not been touched.
    if (!info) return false;
    const zip_int64_t index = zip_name_locate(archive, entryName.c_str(), ZIP_FL_ENC_RAW);
    const std::unique_ptr<zip_file_t, EntryCloser> entry(
        zip_fopen_index(archive, static_cast<zip_uint64_t>(index), 0));
    if (!entry) {
        throwIfReadFailed();
        throw EArchiveEntryError(EArchiveEntryError::Problem::Corrupt, entryName);
    }
    // Opening empties an existing target, so it waits until the entry itself has opened.
    ExtractedFile out(target);
    try {
        if (copyEntry(entry.get(), info->size, out.descriptor(), target, extracted)) {
            // Closing inside the try makes a failed flush or close remove the target as well.
            out.close(info->size);
            return true;
        }
    } catch (const platform::EFolderRefused&) {
        // Nothing more is written there, no removal either.
        throw;
    } catch (...) {
        platform::deleteFile(target);
        throw;
    }
    // Reached when copyEntry returned false. The incomplete file goes first, since both statements
    // below can throw; a read failure of the archive file is told before the entry is called
    // corrupt.
    platform::deleteFile(target);
    throwIfReadFailed();
    throw EArchiveEntryError(EArchiveEntryError::Problem::Corrupt, entryName);
}
