#include "platform/text/MoCatalogue.h"

#include <fstream>
#include <iterator>

namespace platform {
namespace {

constexpr std::uint32_t kMagic = 0x950412DE;
constexpr std::uint32_t kSwappedMagic = 0xDE120495;
constexpr std::size_t kHeaderSize = 28;

// Reads 32-bit words of the file in the byte order its magic number gives.
class WordReader {
public:
    WordReader(std::string_view bytes, bool bigEndian) : bytes(bytes), bigEndian(bigEndian) {}

    std::optional<std::uint32_t> at(std::size_t offset) const {
        if (offset > bytes.size() || bytes.size() - offset < 4) return std::nullopt;
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const auto byte = static_cast<unsigned char>(bytes[offset + (bigEndian ? i : 3 - i)]);
            value = (value << 8) | byte;
        }
        return value;
    }

    // The string described by the (length, offset) pair at `entry`; it must lie
    // inside the file, including its terminating NUL.
    std::optional<std::string_view> stringAt(std::size_t entry) const {
        const auto length = at(entry);
        const auto offset = at(entry + 4);
        if (!length || !offset || *offset > bytes.size() || bytes.size() - *offset <= *length)
            return std::nullopt;
        return bytes.substr(*offset, *length);
    }

private:
    std::string_view bytes;
    bool bigEndian;
};

std::optional<bool> byteOrder(std::string_view bytes) {
    if (bytes.size() < kHeaderSize) return std::nullopt;
    const auto magic = WordReader(bytes, false).at(0);
    if (magic == kMagic) return false;
    if (magic == kSwappedMagic) return true;
    return std::nullopt;
}

// A plural msgid is "singular\0plural"; its translation lists the forms the same way.
std::string_view firstPart(std::string_view text) { return text.substr(0, text.find('\0')); }

}  // namespace

MoCatalogue MoCatalogue::fromFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return fromBytes(bytes);
}

MoCatalogue MoCatalogue::fromBytes(std::string_view bytes) {
    MoCatalogue catalogue;
    if (!catalogue.load(bytes)) catalogue.messages.clear();
    return catalogue;
}

bool MoCatalogue::load(std::string_view bytes) {
    const auto bigEndian = byteOrder(bytes);
    if (!bigEndian) return false;
    const WordReader words(bytes, *bigEndian);
    const auto count = words.at(8);
    const auto originals = words.at(12);
    const auto translations = words.at(16);
    if (!count || !originals || !translations) return false;
    // Each entry takes 8 bytes in each table; a count the file cannot hold is damage.
    if (*count > bytes.size() / 16) return false;
    for (std::size_t i = 0; i < *count; ++i) {
        const auto msgid = words.stringAt(*originals + std::size_t{8} * i);
        const auto msgstr = words.stringAt(*translations + std::size_t{8} * i);
        if (!msgid || !msgstr) return false;
        const bool hasContext = msgid->find('\x04') != std::string_view::npos;
        if (msgid->empty() || hasContext || msgstr->empty()) continue;
        messages.emplace(firstPart(*msgid), firstPart(*msgstr));
    }
    return true;
}

std::optional<std::string_view> MoCatalogue::find(std::string_view msgid) const {
    const auto it = messages.find(std::string(msgid));
    if (it == messages.end()) return std::nullopt;
    return it->second;
}

}  // namespace platform
