#include "storage/DocumentFile.h"

bool isDocumentFileMissing(const std::filesystem::path& path) {
    std::error_code ignored;
    const auto type = std::filesystem::status(path, ignored).type();
    return type == std::filesystem::file_type::not_found ||
           type == std::filesystem::file_type::directory;
}
