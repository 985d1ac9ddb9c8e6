#pragma once

#include <filesystem>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <string_view>

// Shared rules of the database's XML tables (STUDIES, PATIENTS, HEADINGS,
// AUXTABLES, the ".study" documents): a root element with version="1", one
// child element per record, every field a child element holding a text node,
// ISO-8859-1 with its declaration, the whole file replaced atomically on save.
// UI thread only, like the database.

// The text of the first element named `name` below `element` (document order,
// any depth, the element itself excluded); empty when there is none. Because
// it searches all descendants, a field nested deeper is still found.
std::string getElementText(pugi::xml_node element, std::string_view name);

// A new document whose root element is `rootName` with version="1".
std::unique_ptr<pugi::xml_document> newTableDocument(std::string_view rootName);

// The parsed table file, or null when the table must be treated as missing:
// no file at `path`, or one that is no regular file (a folder, a device, a
// pipe: never opened), or a file that does not parse (also one past
// platform::kMaxXmlFileBytes, refused before it is read, or nested too deep) or, with `rootName`,
// whose root element has another name (it is some other document). Such a file is never left to be
// overwritten: it is first moved aside under a dated name (platform::moveDamagedFileAside) and a
// warning is logged. Throws EHolterError when a damaged file cannot be moved aside (it then stays
// untouched).
std::unique_ptr<pugi::xml_document> parseTableFile(const std::filesystem::path& path,
                                                   std::string_view rootName = {});

// For a table read without a root check: whether the document is some
// other one (refuseForeignDocument), in which case its file has been moved
// aside like a damaged one and the table must be rebuilt as if missing.
bool setAsideWhenForeign(const pugi::xml_document& document, std::string_view rootName,
                         bool readSomething, const std::filesystem::path& path);

// The name platform::moveDamagedFileAside gives, for a copy of `path`, which stays in place: for a
// file that read in part, whose reader goes on with what it read and will rewrite it. A copy of the
// same bytes already beside it (an earlier open of the same damaged file) is answered instead of
// making another. The copy appears whole or not at all (written through a temporary file). Throws
// EHolterError("error copying file: <path>") when the copy fails.
std::filesystem::path copyDamagedFileAside(const std::filesystem::path& path);

// What tells one version of a table file from another written since: its
// size and a hash of its bytes, read in small chunks; empty when there is no
// regular file. A file past platform::kMaxXmlFileBytes, which parseTableFile
// sets aside unread, is not read either: its size alone. Its inode and times
// cannot tell: a file system hands a freed inode out again, and its clock may
// give two saves in one tick the same times. Throws ESystemCallError("error
// reading file: <path>") when a read fails: no version stands for bytes that
// were not read.
std::string tableFileVersion(const std::filesystem::path& path);

// Writes the document to `path` through the atomic replace (the old file stays
// intact on failure; EHolterError is thrown).
void saveTableFile(const pugi::xml_document& document, const std::filesystem::path& path);
