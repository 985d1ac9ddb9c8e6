/*
 * Tells apart two cases around opening an XML document: no file to parse yet, and a parsed file of
 * another kind.
 */
#include "storage/DocumentFile.h"

#include <string>

#include "platform/files/Folders.h"
#include "platform/files/Xml.h"

bool isDocumentFileMissing(const std::filesystem::path& path) {
    const auto type = platform::lookAt(path).type;
    return type == std::filesystem::file_type::not_found ||
           type == std::filesystem::file_type::directory;
}

void refuseForeignDocument(const pugi::xml_document& document, std::string_view root,
                           bool readSomething, const std::filesystem::path& path) {
    // Without a root element pugixml gives a null node with an empty name, so the message quotes
    // nothing.
    const std::string found = document.document_element().name();
    if (found != root && !readSomething)
        throw platform::XmlParseError(path.string() + ": its root element is \"" + found +
                                      "\", not \"" + std::string(root) + "\"");
}
