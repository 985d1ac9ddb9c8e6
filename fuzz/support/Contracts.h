#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "fuzz/support/FuzzFolder.h"

// Contracts shared by the readers of the database's XML files.
namespace fuzz {

// "Nothing is lost": the bytes a reader was given are still in the folder,
// under their own name or moved aside under another one.
void requireBytesKept(const std::filesystem::path& folder, std::string_view original);

// A file saved from what was read reads and saves again to the same bytes:
// `loadAndSave` reads the file at `path` and writes it back; it runs twice.
void requireStableSave(const std::filesystem::path& path, const std::function<void()>& loadAndSave);

}  // namespace fuzz
