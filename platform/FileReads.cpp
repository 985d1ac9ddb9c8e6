#include "platform/FileReads.h"

#include <fcntl.h>

#include <fstream>
#include <sstream>
#include <utility>

namespace platform {

std::unique_ptr<std::istream> openInputFile(const std::filesystem::path& path) {
    return std::make_unique<std::ifstream>(path, std::ios::binary);
}

std::optional<std::string> readEntireFile(const std::filesystem::path& path) {
    const auto in = openInputFile(path);
    if (!*in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in->rdbuf();
    return std::move(bytes).str();
}

void InputStreamCloser::operator()(std::FILE* stream) const { std::fclose(stream); }

InputStream openInputStream(const std::filesystem::path& path) {
    return InputStream(std::fopen(path.c_str(), "rb"));
}

int openForReading(const std::filesystem::path& path) {
    return ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
}

}  // namespace platform
