#pragma once

#include <cstdint>
#include <filesystem>
#include <pugixml.hpp>
#include <string_view>

// The largest study document (".study", ".report", ".results" and the
// default report options) that is read: many times what a study writes, and
// what an archive restore takes of such an entry. A larger file is refused as
// a malformed one, so a hostile file cannot take memory and time in
// proportion to its size.
inline constexpr std::uintmax_t kMaxDocumentFileBytes = 4 * 1024 * 1024;

// Whether an XML document's file counts as absent when it is opened: nothing
// at the path, or a folder of that name. Such a document starts empty and its
// file is first made by a save. A status that cannot be read is not absence;
// the parse that follows reports it.
bool isDocumentFileMissing(const std::filesystem::path& path);

// A document whose root element has another name than `root` is still read
// for the elements it holds; when nothing of them could be read
// (`readSomething` false) it is some other document. Throws
// platform::XmlParseError "<path>: its root element is \"x\", not \"root\""
// then.
void refuseForeignDocument(const pugi::xml_document& document, std::string_view root,
                           bool readSomething, const std::filesystem::path& path);
