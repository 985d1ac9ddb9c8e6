#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace platform {

// The messages of one GNU gettext .mo catalogue (either byte order), read
// whole into a map. The file is outside input: the magic, the counts and every
// offset and length are checked against the file size, and a catalogue that
// fails any check holds no messages (texts then stay untranslated). Plural
// entries are looked up by their singular msgid and give the first form;
// entries with a context and the header entry (empty msgid) are skipped.
// Immutable after construction, so shared reads are thread-safe.
class MoCatalogue {
public:
    MoCatalogue() = default;

    // Reads a catalogue file; a missing or damaged file gives an empty one.
    static MoCatalogue fromFile(const std::filesystem::path& path);
    // Reads catalogue bytes; damaged bytes give an empty catalogue.
    static MoCatalogue fromBytes(std::string_view bytes);

    std::optional<std::string_view> find(std::string_view msgid) const;
    std::size_t size() const { return messages.size(); }

private:
    bool load(std::string_view bytes);

    std::unordered_map<std::string, std::string> messages;
};

}  // namespace platform
