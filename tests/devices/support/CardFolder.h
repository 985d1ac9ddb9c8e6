#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "devices/TRemovableRoots.h"

// A temporary folder per test, removed at the end, with helpers that write
// memory-card recordings into sub-folders standing for removable drives.
class CardFolder {
public:
    CardFolder();
    ~CardFolder();

    std::filesystem::path root(const std::string& name) const;
    // A card recording: header fields, event words, `sampleBytes` sample bytes.
    std::filesystem::path writeRecording(const std::string& drive,
                                         const std::map<std::string, std::string>& header,
                                         const std::vector<std::uint32_t>& events,
                                         std::uint64_t sampleBytes,
                                         const std::string& fileName = "HOLTER.ECG") const;
    std::filesystem::path writeBytes(const std::string& drive, const std::string& fileName,
                                     std::uint64_t size) const;

private:
    std::filesystem::path base;
};

// Removable roots given by the test, in order.
class FixedRoots : public TRemovableRoots {
public:
    explicit FixedRoots(std::vector<std::string> roots);
    std::vector<std::string> list() const override;

private:
    std::vector<std::string> roots;
};
