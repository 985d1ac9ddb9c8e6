/*
 * Works out path names, falling back to a plain result when the system gives an error.
 */
#include "platform/PathNames.h"

namespace platform {

namespace fs = std::filesystem;

fs::path comparablePath(const fs::path& path) {
    std::error_code error;
    fs::path normal = fs::absolute(path, error);
    if (error) normal = path;
    normal = normal.lexically_normal();
    // "/" has no filename either, but no relative part, so it is left whole.
    if (!normal.has_filename() && normal.has_relative_path()) normal = normal.parent_path();
    return normal;
}

fs::path executableFolder() {
    std::error_code error;
    const fs::path exe = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : exe.parent_path();
}

}  // namespace platform
