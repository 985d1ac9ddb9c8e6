#pragma once

#include <string>

// Counts the write calls that reach one file from construction on, whoever
// makes them: only the file's own writes count, so the pipe writes a
// sanitizer runtime makes to probe memory (UndefinedBehaviorSanitizer's
// dynamic type checks) leave the count alone, which a count of the whole
// process's write calls (syscw of /proc/self/io) does not.
//
// The test program's pwrite (tests/support/FileSystemRules.cpp), through
// which the storage writes its files, counts a call when its descriptor is
// the watched file (same device and inode), then passes it on to the C
// library. One watch at a time.
class FileWriteCalls {
public:
    // `path` must exist; throws std::runtime_error otherwise.
    explicit FileWriteCalls(const std::string& path);
    ~FileWriteCalls();
    FileWriteCalls(const FileWriteCalls&) = delete;
    FileWriteCalls& operator=(const FileWriteCalls&) = delete;

    long long count() const;
};

// Counts a positioned write on `fd` when it is the watched file.
void countWriteCall(int fd);
