/*
 * Gives each fuzz process its own folders and the file helpers the targets work with. The first
 * call to scratchFolder creates the folder, points the program's data variables below it and
 * registers the removal at exit. Targets then empty it per input, write the input's bytes, run a
 * reader and compare what is on disk. A broken contract aborts, which skips the exit handlers and
 * leaves the files in place.
 */
#include "fuzz/support/FuzzFolder.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace fuzz {
namespace {

std::filesystem::path scratchBase() {
    std::error_code error;
    // With the error code, a failed lookup counts as no such folder instead of throwing.
    if (std::filesystem::is_directory("/dev/shm", error)) return "/dev/shm";
    return std::filesystem::temp_directory_path();
}

void removeScratch() {
    std::error_code ignored;
    std::filesystem::remove_all(scratchFolder(), ignored);
    std::filesystem::remove_all(keptFolder(), ignored);
}

std::filesystem::path makeScratch() {
    // The process id keeps parallel runs apart: process 1234 works in reridavo-fuzz-1234.
    const auto folder = scratchBase() / ("reridavo-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    ::setenv("RERIDAVO_DATA_DIR", (folder / "db").c_str(), 1);
    ::setenv("RERIDAVO_CONFIG_DIR", (folder / "config").c_str(), 1);
    return folder;
}

}  // namespace

const std::filesystem::path& scratchFolder() {
    static const std::filesystem::path folder = makeScratch();
    static const bool cleanedAtExit = std::atexit(removeScratch) == 0;
    (void)cleanedAtExit;
    return folder;
}

const std::filesystem::path& keptFolder() {
    static const std::filesystem::path folder = [] {
        auto kept = scratchFolder();
        // Appends to the name itself, giving a sibling folder; a path join would put it inside the
        // folder that is emptied for each input.
        kept += "-kept";
        std::filesystem::create_directories(kept);
        return kept;
    }();
    return folder;
}

const std::filesystem::path& freshScratchFolder() {
    const auto& folder = scratchFolder();
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        std::filesystem::remove_all(entry.path());
    return folder;
}

std::string readBytes(const std::filesystem::path& path) {
    // A file that cannot be opened reads as an empty string, the same as an empty file.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) contractBroken("scratch file could not be written: " + path.string());
}

FolderImage imageOf(const std::filesystem::path& folder) {
    FolderImage image;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        // Folders get no entry of their own, so an empty one does not show in the image.
        if (entry.is_regular_file())
            image[std::filesystem::relative(entry.path(), folder).string()] =
                readBytes(entry.path());
    }
    return image;
}

void contractBroken(std::string_view what) {
    // The view need not end in a zero byte, so its length is passed as the precision.
    std::fprintf(stderr, "CONTRACT BROKEN: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
}

void writeSeed(const std::filesystem::path& folder, std::string_view name, std::string_view bytes) {
    std::filesystem::create_directories(folder);
    writeBytes(folder / std::string(name), bytes);
}

void writeSeedFile(const std::filesystem::path& folder, std::string_view name,
                   const std::filesystem::path& source) {
    writeSeed(folder, name, readBytes(source));
}

}  // namespace fuzz

namespace fuzz {

std::string providerString(std::string_view text) {
    std::string out;
    // The text a\b becomes a\\b\; and an empty text becomes \; alone. The text must be shorter
    // than the limit its target consumes, or the end mark is left over for the next field.
    for (const char c : text) {
        out += c;
        if (c == '\\') out += '\\';
    }
    return out + "\\;";
}

}  // namespace fuzz
