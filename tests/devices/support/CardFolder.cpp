/*
 * Gives each test a private temporary folder and fills it with memory-card recordings of a chosen
 * size. The folder is made when the object is constructed and deleted with it, and drives are
 * plain sub-folders created on first use. FixedRoots hands a ready list of such roots to code that
 * expects a drive search.
 */
#include "devices/support/CardFolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "devices/MemoryCardFormat.h"

namespace fs = std::filesystem;

CardFolder::CardFolder() {
    // Null when no test is running, so a CardFolder has to be created inside a test.
    const auto* test = testing::UnitTest::GetInstance()->current_test_info();
    // The process id keeps parallel runs apart. Two CardFolder objects in one test would share the
    // same path, and the second would wipe the first.
    base = fs::temp_directory_path() / ("rz-card-" + std::to_string(::getpid()) + "-" +
                                        test->test_suite_name() + "-" + test->name());
    fs::remove_all(base);
    fs::create_directories(base);
}

CardFolder::~CardFolder() {
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    std::error_code error;
    fs::remove_all(base, error);
}

fs::path CardFolder::root(const std::string& name) const {
    fs::create_directories(base / name);
    return base / name;
}

fs::path CardFolder::writeRecording(const std::string& drive,
                                    const std::map<std::string, std::string>& header,
                                    const std::vector<std::uint32_t>& events,
                                    std::uint64_t sampleBytes, const std::string& fileName) const {
    const fs::path path = root(drive) / fileName;
    std::ofstream file(path, std::ios::binary);
    const auto headerBytes = card_format::encodeHeader(header);
    const auto table = card_format::encodeEventTable(events);
    file.write(reinterpret_cast<const char*>(headerBytes.data()),
               static_cast<std::streamsize>(headerBytes.size()));
    file.write(reinterpret_cast<const char*>(table.data()),
               static_cast<std::streamsize>(table.size()));
    // Buffered bytes must reach the disk before the size is set.
    file.close();
    // Extends the file to the full length; the added sample bytes read as zeros.
    fs::resize_file(path, card_format::kSampleOffset + sampleBytes);
    return path;
}

fs::path CardFolder::writeBytes(const std::string& drive, const std::string& fileName,
                                std::uint64_t size) const {
    const fs::path path = root(drive) / fileName;
    // Creates the file empty, since resize_file needs an existing one.
    std::ofstream(path, std::ios::binary).close();
    fs::resize_file(path, size);
    return path;
}

FixedRoots::FixedRoots(std::vector<std::string> fixed) : roots(std::move(fixed)) {}

std::vector<std::string> FixedRoots::list() const { return roots; }
