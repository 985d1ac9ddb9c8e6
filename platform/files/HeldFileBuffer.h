#pragma once

#include <cstddef>
#include <exception>
#include <filesystem>
#include <ios>
#include <streambuf>

#include "platform/files/FilePieces.h"

namespace platform {

// A file under a held folder read for the window's thread as a stream
// buffer: opened, read and closed through the door (HeldCalls.h), its bytes
// read a piece at a time (FilePieces) as they are asked for, never the whole
// file for its start. Reads only; seeks anywhere (a seek from the end looks
// at the file's size). What the program wrote is read back as a
// std::ifstream reads it: the bytes at hand are no more than such a
// stream's, and a seek or a read of many bytes after a write reads the file
// again. A read made during the wait of another (a window painted
// meanwhile) may read the same buffer. A read that fails (an error of the
// file system, no end of the file) throws its failure out of the buffer's
// calls (ESystemCallError, as platform::readAt; errno its error), as a
// std::filebuf throws its own: the stream reading it is bad. A call the door
// refuses throws its refusal (EFolderRefused) so too, and the buffer keeps
// it for the stream's reader to throw (platform::readFailed, FileReads.h):
// the buffer never touches the state or the exceptions of its stream.
class HeldFileBuffer : public std::streambuf {
public:
    // Opens `path`; a file that cannot be opened gives a buffer that reads
    // nothing (isOpen() false, errno set).
    explicit HeldFileBuffer(std::filesystem::path path);
    ~HeldFileBuffer() override;
    HeldFileBuffer(const HeldFileBuffer&) = delete;
    HeldFileBuffer& operator=(const HeldFileBuffer&) = delete;

    bool isOpen() const { return fd >= 0; }
    // The refusal of the door that failed the last call, thrown again; none
    // once a call after it was answered.
    void throwRefusal() const;

protected:
    int_type underflow() override;
    std::streamsize xsgetn(char* out, std::streamsize count) override;
    pos_type seekoff(off_type offset, std::ios_base::seekdir from,
                     std::ios_base::openmode which) override;
    pos_type seekpos(pos_type position, std::ios_base::openmode which) override;

private:
    // As many as a std::ifstream keeps at hand (libstdc++'s BUFSIZ).
    static constexpr std::size_t kAreaBytes = 8192;

    // The file's offset of the next byte read.
    long long position() const;
    void moveTo(long long offset);
    // No bytes at hand; the next read is made at `offset`.
    void letGoOfArea(long long offset);
    // `read()` made, the door's refusal that fails it kept.
    template <class Read>
    auto keepingRefusal(Read read) -> decltype(read());

    std::filesystem::path path;
    int fd = -1;
    FilePieces pieces;
    long long areaAt = 0;  // the file's offset of the buffer's first byte
    // How many writes the program had made when the bytes at hand were
    // read (FileWrites.h: fileWritesMade).
    unsigned long long areaWrites = 0;
    std::exception_ptr refusal;
};

}  // namespace platform
