#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Files and checks shared by the fuzz targets. Each target process works in
// one scratch folder of its own (in /dev/shm when there is one, so the many
// small files of a run cost no disk), emptied before every input; the folder
// is removed when the process ends normally.
namespace fuzz {

// The scratch folder of this process, created on first use. The database and
// configuration folders of the program (RERIDAVO_DATA_DIR, RERIDAVO_CONFIG_DIR)
// point below it, so no target ever touches the user's files.
const std::filesystem::path& scratchFolder();
// Empties the scratch folder and returns it.
const std::filesystem::path& freshScratchFolder();
// A folder beside the scratch folder that freshScratchFolder leaves alone, for
// what a target sets up once per process.
const std::filesystem::path& keptFolder();

std::string readBytes(const std::filesystem::path& path);
void writeBytes(const std::filesystem::path& path, std::string_view bytes);
inline std::string_view asText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Every regular file below `folder` (relative path -> bytes); what a target
// compares before and after a reader ran.
using FolderImage = std::map<std::string, std::string>;
FolderImage imageOf(const std::filesystem::path& folder);

// A broken contract: prints `what` and aborts, so libFuzzer keeps the input.
[[noreturn]] void contractBroken(std::string_view what);
inline void require(bool holds, std::string_view what) {
    if (!holds) contractBroken(what);
}

// Seeds: the target's own writers put valid inputs here (see FuzzMain.cpp).
void writeSeed(const std::filesystem::path& folder, std::string_view name, std::string_view bytes);
void writeSeedFile(const std::filesystem::path& folder, std::string_view name,
                   const std::filesystem::path& source);

}  // namespace fuzz

// Defined by every target: writes its seed inputs into `folder`.
void writeSeeds(const std::filesystem::path& folder);

namespace fuzz {

// The bytes FuzzedDataProvider::ConsumeRandomLengthString gives back as
// `text`: backslashes doubled, then the "\" + other byte that ends a string.
// Seeds of targets that split their input this way are made with it.
std::string providerString(std::string_view text);

}  // namespace fuzz
