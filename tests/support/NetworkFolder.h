#pragma once

#include <filesystem>
#include <memory>

#include "platform/door/HeldFolders.h"

// `folder` held by `holder` as a folder on a network file system
// (platform::heldFolders::add with its disk not local): every read under it
// crosses the door (platform/door/HeldCalls.h), whatever disk the test's folder
// is on. Removed with platform::heldFolders::remove.
void addNetworkFolder(const std::filesystem::path& folder,
                      std::shared_ptr<platform::FolderHolder> holder);
