#pragma once

#include <filesystem>

// Names of folders that are worked out without a look at a held folder: the
// door (door/HeldFolders.h) compares names with them, and the text layer
// finds its catalogues beside the program with them, both below the calls on
// files (files/).
namespace platform {

// `path` absolute and lexically normal, without a trailing separator, as
// names of one folder are compared: "/a/b/", "/a/./b" and "/a/c/../b" are
// "/a/b". Looks at nothing on the disk but the working folder of a relative
// path (kept relative when that cannot be had).
std::filesystem::path comparablePath(const std::filesystem::path& path);

// The folder of the running executable (from /proc/self/exe); empty when it
// cannot be found.
std::filesystem::path executableFolder();

}  // namespace platform
