#include "report/PhraseLibrary.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <regex>

#include "platform/Errors.h"
#include "platform/Log.h"
#include "platform/failures/UnreadableFileText.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/DamagedFileAside.h"
#include "platform/files/FileReads.h"
#include "platform/files/Folders.h"
#include "platform/files/Xml.h"
#include "platform/numbers/NumberText.h"
#include "platform/qt/windows/IUserPrompt.h"
#include "platform/text/PrintfTemplate.h"
#include "platform/text/Translation.h"

namespace report {

namespace {

// The library lies in the database folder: a folder held no more is told as
// such (EFolderNotHeld passes), any other failure by the library's own text.
void writeWhole(const std::filesystem::path& path, const std::string& bytes) {
    try {
        platform::writeFileAtomically(path, bytes);
    } catch (const ESystemCallError&) {
        throw EHolterError("error writing file " + path.string());
    }
}

// Moves a library file that does not parse aside and says where it was
// kept; nothing when it could not be moved: it is then read again, and told
// again, at the next load.
std::string setAside(const std::filesystem::path& path) {
    try {
        const std::filesystem::path kept = platform::moveDamagedFileAside(path);
        return "\n" + fillPrintfTemplate(platform::translate("El archivo se guardó en %s."),
                                         {kept.string()});
    } catch (const std::exception& error) {
        platform::logWarning("report", path.string() + " not set aside: " + error.what());
        return {};
    }
}

std::string attribute(pugi::xml_node node, const char* name) {
    return node.attribute(name).value();
}

bool isItem(pugi::xml_node node) {
    return node.type() == pugi::node_element && std::string_view(node.name()) == "item";
}

// Items below a phrase (older files nested deeper) become phrases of the
// same group, so the library keeps its two levels.
void readPhrases(pugi::xml_node parent, PhraseGroup& group) {
    for (pugi::xml_node item = parent.first_child(); item; item = item.next_sibling()) {
        if (!isItem(item)) continue;
        group.phrases.push_back({attribute(item, "label"), attribute(item, "phrase"),
                                 platform::leadingInt(attribute(item, "imageIndex"))});
        readPhrases(item, group);
    }
}

pugi::xml_node appendItem(pugi::xml_node parent, const std::string& label, int imageIndex) {
    pugi::xml_node item = parent.append_child("item");
    item.append_attribute("label") = label.c_str();
    item.append_attribute("imageIndex") = imageIndex;
    return item;
}

std::string upperCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// `name` upper-cased, unless only a file whose name differs from it in
// letter case is there (written under the code as it was stored).
std::filesystem::path libraryFile(const std::filesystem::path& folder, const std::string& name) {
    const std::string wanted = upperCase(name);
    return platform::findFileIgnoringCase(folder, wanted).value_or(folder / wanted);
}

}  // namespace

PhraseLibrary::PhraseLibrary(std::filesystem::path folder, const std::string& languageCode)
    : folder(std::move(folder)),
      mainFile(libraryFile(this->folder, "SENTENCES." + languageCode)),
      copyFile(libraryFile(this->folder, "SENTENCES2." + languageCode)) {}

std::string PhraseLibrary::languageCodeOf(const std::string& languageSetting) {
    static const std::regex code("[A-Za-z]{2,3}([_-][A-Za-z0-9]{2,8})?");
    return std::regex_match(languageSetting, code) ? languageSetting : "ES";
}

std::shared_ptr<PhraseLibrary> PhraseLibrary::shared(const std::filesystem::path& folder,
                                                     const std::string& languageSetting) {
    static std::map<std::filesystem::path, std::weak_ptr<PhraseLibrary>> open;
    const std::string code = languageCodeOf(languageSetting);
    std::weak_ptr<PhraseLibrary>& slot = open[folder / upperCase(code)];
    if (auto library = slot.lock()) return library;
    auto library = std::make_shared<PhraseLibrary>(folder, code);
    library->load();
    slot = library;
    return library;
}

std::filesystem::path PhraseLibrary::mainPath() const { return mainFile; }

std::filesystem::path PhraseLibrary::copyPath() const { return copyFile; }

// A file that does not parse is set aside under a dated name and told once,
// with where it was kept: the library goes on from its copy or empty, and
// its main file is made anew, so that the next start finds it whole. One
// that cannot be read is kept as it is and told once; the library goes on
// from the other file if it reads, and writes nothing.
void PhraseLibrary::load() {
    groupList.clear();
    unread.clear();
    std::string told;
    const auto tell = [&told](const std::string& what) {
        told += (told.empty() ? "" : "\n\n") + what;
    };
    const auto tellDamage = [&tell](const std::string& what) {
        tell(platform::translate("No se pudo leer la biblioteca de frases: ") + what);
    };
    for (const auto& path : {mainPath(), copyPath()}) {
        try {
            const std::optional<std::string> bytes = platform::readEntireFile(path);
            if (!bytes) continue;
            groupList = parse(*bytes);
            break;
        } catch (const EFileUnreadable&) {
            if (!unread.empty()) continue;
            unread = path;
            tell(platform::unreadableFileText::whileWorking(path));
        } catch (const platform::XmlParseError& error) {
            tellDamage(error.what() + setAside(path));
        } catch (const std::exception& error) {
            tellDamage(error.what());
        }
    }
    if (!told.empty()) platform::userPrompt().error(told);
    // The folder is the study database's, held by this program: never made here.
    if (unread.empty() && !platform::fileExists(mainPath()))
        writeWhole(mainPath(), write(groupList));
}

void PhraseLibrary::refuseUnlessRead() const {
    if (!unread.empty()) throw EHolterError(platform::unreadableFileText::whileWorking(unread));
}

void PhraseLibrary::save() const {
    refuseUnlessRead();
    const std::string bytes = write(groupList);
    writeWhole(mainPath(), bytes);
    writeWhole(copyPath(), bytes);
}

std::vector<PhraseGroup> PhraseLibrary::parse(const std::string& xml) {
    auto document = platform::parseXmlText(xml);
    std::vector<PhraseGroup> groups;
    for (pugi::xml_node item = document->document_element().first_child(); item;
         item = item.next_sibling()) {
        if (!isItem(item)) continue;
        PhraseGroup group{
            attribute(item, "label"), platform::leadingInt(attribute(item, "imageIndex")), {}};
        readPhrases(item, group);
        groups.push_back(std::move(group));
    }
    return groups;
}

std::string PhraseLibrary::write(const std::vector<PhraseGroup>& groups) {
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("sentences");
    root.append_attribute("version") = "1";
    for (const PhraseGroup& group : groups) {
        pugi::xml_node item = appendItem(root, group.label, group.imageIndex);
        for (const Phrase& phrase : group.phrases)
            appendItem(item, phrase.title, phrase.imageIndex).append_attribute("phrase") =
                phrase.rtf.c_str();
    }
    return platform::writeXmlText(document);
}

bool PhraseLibrary::hasGroup(int group) const {
    return group >= 0 && group < int(groupList.size());
}

bool PhraseLibrary::hasPhrase(int group, int index) const {
    return hasGroup(group) && index >= 0 && index < int(groupList[group].phrases.size());
}

void PhraseLibrary::commit() {
    emit changed();
    save();
}

int PhraseLibrary::addGroup(const std::string& label) {
    refuseUnlessRead();
    groupList.push_back({label, 0, {}});
    commit();
    return int(groupList.size()) - 1;
}

void PhraseLibrary::renameGroup(int group, const std::string& label) {
    refuseUnlessRead();
    if (!hasGroup(group) || groupList[group].label == label) return;
    groupList[group].label = label;
    commit();
}

void PhraseLibrary::removeGroup(int group) {
    refuseUnlessRead();
    if (!hasGroup(group)) return;
    groupList.erase(groupList.begin() + group);
    commit();
}

int PhraseLibrary::addPhrase(int group, const Phrase& phrase) {
    refuseUnlessRead();
    if (!hasGroup(group)) return -1;
    groupList[group].phrases.push_back(phrase);
    commit();
    return int(groupList[group].phrases.size()) - 1;
}

void PhraseLibrary::replacePhrase(int group, int index, const Phrase& phrase) {
    refuseUnlessRead();
    if (!hasPhrase(group, index) || groupList[group].phrases[index] == phrase) return;
    groupList[group].phrases[index] = phrase;
    commit();
}

void PhraseLibrary::removePhrase(int group, int index) {
    refuseUnlessRead();
    if (!hasPhrase(group, index)) return;
    auto& phrases = groupList[group].phrases;
    phrases.erase(phrases.begin() + index);
    commit();
}

void PhraseLibrary::movePhrase(int group, int index, int toGroup, int toIndex) {
    refuseUnlessRead();
    if (!hasPhrase(group, index) || !hasGroup(toGroup)) return;
    Phrase moved = groupList[group].phrases[index];
    auto& from = groupList[group].phrases;
    from.erase(from.begin() + index);
    auto& to = groupList[toGroup].phrases;
    to.insert(to.begin() + std::clamp(toIndex, 0, int(to.size())), std::move(moved));
    commit();
}

void PhraseLibrary::moveGroup(int group, int toIndex) {
    refuseUnlessRead();
    if (!hasGroup(group)) return;
    PhraseGroup moved = std::move(groupList[group]);
    groupList.erase(groupList.begin() + group);
    groupList.insert(groupList.begin() + std::clamp(toIndex, 0, int(groupList.size())),
                     std::move(moved));
    commit();
}

}  // namespace report
