#pragma once

#include <QIODevice>
#include <cstdio>
#include <filesystem>
#include <functional>

namespace platform {

// A save through writeFileAtomically (AtomicFile.h) for writers that write
// to a QIODevice (QPdfWriter, QImageWriter): the bytes go to the temporary
// file as they are written, so a long file is never held whole in memory.
// The C stream under the device gathers small writes and passes them to the
// disk in chunks, each through the door of FileWrites.h; the old file is
// replaced only once the writer has returned and every byte reached the
// disk. Write-only and sequential; used on the writer's thread only.
class AtomicFileDevice : public QIODevice {
public:
    // Runs `writer` on an open device over the temporary file of `path` and
    // puts the file in place. A write the door refuses or the disk fails
    // fails the device's write (-1, errorString() says why) and every write
    // after it, and the save is refused as writeFileAtomically refuses it:
    // EFolderNotHeld or EFolderUnreachable under a folder held no more or
    // out of reach, ESystemCallError naming the call otherwise; the old file
    // stays as it was. An exception from `writer` propagates unchanged, with
    // the old file kept.
    static void save(const std::filesystem::path& path,
                     const std::function<void(AtomicFileDevice&)>& writer);

    // Whether a write has failed: the writer may stop early, since nothing
    // more it writes is kept.
    bool failed() const { return writeFailed; }

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    explicit AtomicFileDevice(std::FILE* file);

    std::FILE* file;
    bool writeFailed = false;
};

}  // namespace platform
