#pragma once

#include <filesystem>

// Whether an XML document's file counts as absent when it is opened: nothing
// at the path, or a folder of that name. Such a document starts empty and its
// file is first made by a save. A status that cannot be read is not absence;
// the parse that follows reports it.
bool isDocumentFileMissing(const std::filesystem::path& path);
