/*
 * Registers a folder under a disk description altered to be non-local.
 */
#include "tests/support/NetworkFolder.h"

#include <optional>
#include <utility>

void addNetworkFolder(const std::filesystem::path& folder,
                      std::shared_ptr<platform::FolderHolder> holder) {
    std::optional<platform::heldFolders::FolderDisk> disk = platform::heldFolders::diskOf(folder);
    // When no disk is found, the empty value is passed on as it is.
    if (disk) disk->local = false;
    platform::heldFolders::add(folder, std::move(holder), disk);
}
