/*
 * Reads sample bytes from a C stream and derives progress from its position. The size measured by
 * begin is the basis for getProgress, so begin must run first.
 */
#include "devices/TSampleFile.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "platform/Errors.h"
#include "platform/text/Translation.h"

TSampleFile::TSampleFile(const std::string& path) : file(platform::openInputStream(path)) {
    if (!file) throw EHolterError(platform::translate("No se pudo abrir el archivo"));
}

void TSampleFile::begin(std::int64_t offset) {
    headerOffset = offset;
    fseeko(file.get(), 0, SEEK_END);
    // Zero or negative when the file is no longer than its header; getProgress then reports 100.
    dataSize = ftello(file.get()) - headerOffset;
    // This seek also clears the end-of-file indicator, so begin can start the data over.
    fseeko(file.get(), headerOffset, SEEK_SET);
}

bool TSampleFile::hasMoreData() const { return std::feof(file.get()) == 0; }

int TSampleFile::getProgress() const {
    if (std::feof(file.get()) != 0 || dataSize <= 0) return 100;
    const double consumed = static_cast<double>(ftello(file.get()) - headerOffset);
    return static_cast<int>(
        std::clamp(consumed * 100.0 / static_cast<double>(dataSize), 0.0, 100.0));
}

int TSampleFile::read(std::span<std::uint8_t> buffer) {
    // Capped so that the count fits the int returned.
    const std::size_t capacity = std::min<std::size_t>(buffer.size(), INT_MAX);
    const std::size_t count = std::fread(buffer.data(), 1, capacity, file.get());
    if (std::ferror(file.get()) != 0) return -1;
    return static_cast<int>(count);
}
