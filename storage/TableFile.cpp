#include "storage/TableFile.h"

#include <system_error>

#include "platform/DateTime.h"
#include "platform/Errors.h"
#include "platform/Log.h"
#include "platform/NumberText.h"
#include "platform/Xml.h"

namespace fs = std::filesystem;

namespace {

// A name beside `path` that nothing holds yet.
fs::path freeDamagedName(const fs::path& path) {
    const std::string base =
        path.string() + ".damaged-" + platform::stampText(platform::nowDateTime());
    fs::path candidate = base;
    for (int suffix = 2; fs::exists(fs::symlink_status(candidate)); ++suffix)
        candidate = base + "-" + platform::formatInt(suffix);
    return candidate;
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
    std::error_code error;
    if (!fs::exists(path, error) && !error) return nullptr;
    std::string damage;
    try {
        auto document = platform::parseXmlFile(path);
        const std::string root = document->document_element().name();
        if (rootName.empty() || root == rootName) return document;
        damage = path.string() + ": its root element is \"" + root + "\", not \"" +
                 std::string(rootName) + "\"";
    } catch (const platform::XmlParseError& parseError) {
        damage = parseError.what();
    }
    const fs::path aside = moveDamagedFileAside(path);
    platform::logWarning("storage", damage + "; kept as " + aside.string() + " and rebuilt");
    return nullptr;
}

fs::path moveDamagedFileAside(const fs::path& path) {
    const fs::path aside = freeDamagedName(path);
    std::error_code error;
    fs::rename(path, aside, error);
    if (error) throw EHolterError("error renaming file: " + path.string());
    return aside;
}

fs::path copyDamagedFileAside(const fs::path& path) {
    const fs::path aside = freeDamagedName(path);
    std::error_code error;
    fs::copy_file(path, aside, fs::copy_options::none, error);
    if (error) throw EHolterError("error copying file: " + path.string());
    return aside;
}

void saveTableFile(const pugi::xml_document& document, const fs::path& path) {
    platform::saveXmlFile(document, path);
}
