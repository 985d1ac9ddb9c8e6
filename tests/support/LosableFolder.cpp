#include "tests/support/LosableFolder.h"

#include <utility>

#include "platform/HeldFolders.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

LosableFolder::LosableFolder(fs::path folder) : folder(std::move(folder)) {
    platform::heldFolders::add(this->folder, [held = held] { return *held; });
}

LosableFolder::~LosableFolder() { platform::heldFolders::remove(folder); }

std::map<std::string, std::string> folderContents(const fs::path& folder) {
    std::map<std::string, std::string> contents;
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(folder, error)) {
        const std::string name = fs::relative(entry.path(), folder).string();
        contents[name] = entry.is_directory() ? "<folder>" : readWholeFile(entry.path());
    }
    return contents;
}
