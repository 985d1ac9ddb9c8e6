/*
 * Opens or creates a beat file headed by a version, and reads that version from a path alone. The
 * constructor gives the base class the record layout and header size, then takes one of two
 * routes; both set the version before handing the open file over through attach. The static probe
 * shares the magic check and digit parsing, but answers 0 where opening would throw.
 */
#include "storage/TRawFileBeatList.h"

#include <algorithm>
#include <array>
#include <istream>
#include <string>
#include <string_view>

#include "platform/Errors.h"
#include "platform/files/FileReads.h"
#include "platform/numbers/NumberText.h"

namespace {

constexpr std::string_view kMagic = "VN-";

// The two characters after "VN-", read as atoi would: leading blanks, then
// digits up to the first other character.
int versionFrom(const unsigned char* digits) {
    return platform::leadingInt(std::string_view(reinterpret_cast<const char*>(digits), 2));
}

// printf "VN-%2d": the version right-aligned in two characters.
std::string headerText(int version) {
    // Padding only widens: 7 gives "VN- 7", but 100 would give "VN-100", which versionFrom reads
    // back as 10.
    std::string number = platform::formatInt(version);
    if (number.size() < 2) number.insert(0, 2 - number.size(), ' ');
    return std::string(kMagic) + number;
}

bool startsWithMagic(const unsigned char* bytes) {
    return std::string_view(reinterpret_cast<const char*>(bytes), 3) == kMagic;
}

}  // namespace

TRawFileBeatList::TRawFileBeatList(TSignal* signal, const char* path, int mode)
    : TFixedRecordBeatList(signal, path, mode, storage::kCurrentBeatLayout, kHeaderSize) {
    if (mode == storage::RawFile::kCreate)
        create();
    else
        openExisting();
}

void TRawFileBeatList::openExisting() {
    storage::RawFile opened(getPath(), storage::RawFile::kOpenExisting);
    std::array<unsigned char, 5> start{};
    opened.readAt(0, start.data(), start.size());
    if (!startsWithMagic(start.data())) throw EHolterError("wrong file version");
    version = versionFrom(start.data() + 3);
    // Handed over only after the check, so a refused file never reaches the base class.
    attach(std::move(opened));
}

void TRawFileBeatList::create() {
    storage::RawFile created(getPath(), storage::RawFile::kCreate);
    // The text fills 5 bytes and the other 123 stay zero; writing all 128 puts the first record at
    // its offset.
    std::array<unsigned char, kHeaderSize> header{};
    const std::string text = headerText(kCurrentVersion);
    std::copy(text.begin(), text.end(), header.begin());
    created.writeAt(0, header.data(), header.size());
    version = kCurrentVersion;
    attach(std::move(created));
}

int TRawFileBeatList::getFileVersion(const char* path) {
    const auto file = path != nullptr ? platform::openInputFile(path) : nullptr;
    const auto cannotBeRead = [path] {
        return EHolterError(std::string("error opening file: ") + (path ? path : ""));
    };
    if (!file || !*file) throw cannotBeRead();
    // Zero-filled so that a short file parses: "VN-1" leaves a zero byte that ends the number,
    // giving 1.
    std::array<char, 5> start{};
    file->read(start.data(), static_cast<std::streamsize>(start.size()));
    // A read that failed is no file too short for a version.
    if (platform::readFailed(*file)) throw cannotBeRead();
    const auto* bytes = reinterpret_cast<const unsigned char*>(start.data());
    if (file->gcount() < 3 || !startsWithMagic(bytes)) return 0;
    return versionFrom(bytes + 3);
}
