#include "storage/TableFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <istream>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/Errors.h"
#include "platform/Log.h"
#include "platform/door/HeldFolders.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/DamagedFileAside.h"
#include "platform/files/FileReads.h"
#include "platform/files/Folders.h"
#include "platform/files/Xml.h"
#include "platform/numbers/NumberText.h"
#include "storage/ContentDigest.h"
#include "storage/DocumentFile.h"

namespace fs = std::filesystem;

namespace {

bool sameBytes(const fs::path& a, const fs::path& b) {
    const auto openedFirst = platform::openInputFile(a);
    const auto openedSecond = platform::openInputFile(b);
    std::istream& first = *openedFirst;
    std::istream& second = *openedSecond;
    if (!first || !second) return false;
    constexpr std::size_t kChunk = 1 << 16;
    std::vector<char> left(kChunk);
    std::vector<char> right(kChunk);
    while (first && second) {
        first.read(left.data(), kChunk);
        second.read(right.data(), kChunk);
        // A read that failed is no other content; one the door refused is
        // thrown, before a count cut short by it is taken for a difference.
        if (platform::readFailed(first) || platform::readFailed(second)) return false;
        if (first.gcount() != second.gcount() ||
            !std::equal(left.begin(), left.begin() + first.gcount(), right.begin()))
            return false;
    }
    return first.eof() && second.eof();
}

// Hands `use` the stream's bytes one chunk at a time, never holding more;
// `use` answers false to stop. False when stopped or the stream failed.
template <class Use>
bool readInChunks(std::istream& in, Use use) {
    std::vector<char> chunk(std::size_t{1} << 16);
    while (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || in.gcount() > 0)
        if (!use(std::string_view(chunk.data(), static_cast<std::size_t>(in.gcount()))))
            return false;
    return !platform::readFailed(in);
}

// A copy beside `path` under a damaged name holding the same bytes; empty
// when there is none.
fs::path identicalDamagedCopy(const fs::path& path) {
    const std::string prefix = path.filename().string() + ".damaged-";
    const platform::FileLook original = platform::lookAt(path);
    if (!original.regular()) return {};
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    for (const std::string& name : platform::listFiles(folder, prefix + "*")) {
        const platform::FileLook copy = platform::lookAt(folder / name);
        if (copy.regular() && copy.size == original.size && sameBytes(path, folder / name))
            return folder / name;
    }
    return {};
}

void setAside(const fs::path& path, const platform::XmlParseError& damage) {
    const fs::path aside = platform::moveDamagedFileAside(path);
    platform::logWarning(
        "storage", std::string(damage.what()) + "; kept as " + aside.string() + " and rebuilt");
}

}  // namespace

std::string getElementText(pugi::xml_node element, std::string_view name) {
    return platform::textContent(platform::firstDescendant(element, name));
}

std::unique_ptr<pugi::xml_document> newTableDocument(std::string_view rootName) {
    auto document = std::make_unique<pugi::xml_document>();
    pugi::xml_node root = document->append_child(std::string(rootName).c_str());
    root.append_attribute("version") = "1";
    return document;
}

std::unique_ptr<pugi::xml_document> parseTableFile(const fs::path& path,
                                                   std::string_view rootName) {
    const platform::FileLook look = platform::lookAt(path);
    if (look.type == fs::file_type::not_found) return nullptr;
    try {
        // A folder, device or pipe is never opened: a pipe would wait for a
        // writer, a device may never end.
        if (!look.regular()) throw platform::XmlParseError(path.string() + ": not a regular file");
        auto document = platform::parseXmlFile(path);
        if (!rootName.empty()) refuseForeignDocument(*document, rootName, false, path);
        return document;
    } catch (const platform::XmlParseError& damage) {
        setAside(path, damage);
        return nullptr;
    }
}

bool setAsideWhenForeign(const pugi::xml_document& document, std::string_view rootName,
                         bool readSomething, const fs::path& path) {
    try {
        refuseForeignDocument(document, rootName, readSomething, path);
        return false;
    } catch (const platform::XmlParseError& damage) {
        setAside(path, damage);
        return true;
    }
}

// Through a temporary file: a program stopped in the middle of the copy
// leaves no part of one, which a later open would take for another content
// and copy again.
fs::path copyDamagedFileAside(const fs::path& path) {
    if (fs::path kept = identicalDamagedCopy(path); !kept.empty()) return kept;
    const fs::path aside = platform::freeDamagedName(path);
    const std::string failed = "error copying file: " + path.string();
    const auto in = platform::openInputFile(path);
    if (!*in) throw EHolterError(failed);
    try {
        platform::writeFileAtomically(aside, [&](std::FILE* out) {
            const bool whole = readInChunks(*in, [out](std::string_view bytes) {
                std::fwrite(bytes.data(), 1, bytes.size(), out);
                return true;
            });
            if (!whole) throw EHolterError(failed);
        });
    } catch (const platform::EFolderRefused&) {
        throw;
    } catch (const EHolterError&) {
        throw EHolterError(failed);
    }
    return aside;
}

// Hashed chunk by chunk (ContentDigest.h), never held whole: a table past the
// reader's limit is not read at all, as its read sets it aside unread.
std::string tableFileVersion(const fs::path& path) {
    const platform::FileLook look = platform::lookAt(path);
    if (!look.regular()) return {};
    const std::uintmax_t size = look.size;
    if (size > platform::kMaxXmlFileBytes)
        return platform::formatInt(static_cast<long long>(size)) + " unread";
    const auto in = platform::openInputFile(path);
    if (!*in) return {};
    storage::ContentDigest digest;
    readInChunks(*in, [&digest](std::string_view bytes) {
        digest.add(bytes);
        return digest.size() <= platform::kMaxXmlFileBytes;
    });
    if (platform::readFailed(*in))
        throw EFileUnreadable("error reading file: " + path.string(), "read",
                              errno != 0 ? errno : EIO, path.string());
    return platform::formatInt(static_cast<long long>(digest.size())) + " " +
           platform::formatInt(static_cast<long long>(digest.hash()));
}

void saveTableFile(const pugi::xml_document& document, const fs::path& path) {
    platform::saveXmlFile(document, path);
}
