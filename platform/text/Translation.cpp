/*
 * Looks up translated texts in catalogues that one process-wide registry loads on demand. The free
 * functions pass their calls to that registry, whose public methods each take its mutex, while the
 * private ones expect it to be held. A lookup picks the domain's language, then the cached or
 * newly read catalogue, and falls back to the msgid. The listing of languages scans the folder
 * itself and leaves the cache alone.
 */
#include "platform/text/Translation.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>

#include "platform/PathNames.h"
#include "platform/text/MoCatalogue.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

std::optional<fs::path> environmentLocaleFolder() {
    const char* value = std::getenv("RERIDAVO_LOCALE_DIR");
    // A variable set to an empty text counts as unset, so the search beside the executable still
    // runs.
    if (value == nullptr || *value == '\0') return std::nullopt;
    return fs::path(value);
}

fs::path defaultLocaleFolder() {
    if (auto folder = environmentLocaleFolder()) return *folder;
    const fs::path exe = executableFolder();
    const fs::path candidates[] = {exe / ".." / "locale", exe / "locale",
                                   exe / ".." / "share" / "reridavo" / "locale"};
    std::error_code error;
    // The error_code overload keeps an unreadable candidate from throwing; it is passed over like
    // a missing one.
    for (const fs::path& candidate : candidates)
        if (fs::is_directory(candidate, error)) return candidate.lexically_normal();
    // With no candidate present a path is still returned; lookups there find no file and give the
    // msgids back.
    return (exe / "locale").lexically_normal();
}

// Catalogues by (language, domain), loaded on first use.
class TranslationRegistry {
public:
    std::string translate(std::string_view domain, std::string_view msgid) {
        std::lock_guard lock(guard);
        const std::string lang = languageOf(domain);
        if (lang.empty()) return std::string(msgid);
        const auto found = catalogue(lang, domain).find(msgid);
        // Copied while the lock is held: the view points into a cached catalogue, which setFolder
        // may destroy as soon as the lock is free.
        return found ? std::string(*found) : std::string(msgid);
    }

    void setLanguage(std::string_view language) {
        std::lock_guard lock(guard);
        // Loaded catalogues stay, since their keys include the language; switching back reads no
        // file again.
        applicationLanguage = language;
    }
    std::string language() {
        std::lock_guard lock(guard);
        return applicationLanguage;
    }
    void setDomainLanguage(std::string_view domain, std::string_view language) {
        std::lock_guard lock(guard);
        if (language.empty())
            domainLanguages.erase(std::string(domain));
        else
            domainLanguages[std::string(domain)] = language;
    }
    std::string domainLanguage(std::string_view domain) {
        std::lock_guard lock(guard);
        const auto it = domainLanguages.find(domain);
        return it != domainLanguages.end() ? it->second : std::string();
    }
    void setFolder(const fs::path& folder) {
        std::lock_guard lock(guard);
        catalogueFolder = folder;
        // The keys do not name the folder, so entries read from the old one would otherwise keep
        // answering.
        catalogues.clear();
    }
    fs::path folder() {
        std::lock_guard lock(guard);
        return currentFolder();
    }

private:
    // Call with the guard held. The default is worked out at the first need and then kept, so a
    // later change of the environment variable has no effect.
    fs::path& currentFolder() {
        if (!catalogueFolder) catalogueFolder = defaultLocaleFolder();
        return *catalogueFolder;
    }

    std::string languageOf(std::string_view domain) const {
        const auto it = domainLanguages.find(std::string(domain));
        return it != domainLanguages.end() ? it->second : applicationLanguage;
    }

    fs::path fileOf(std::string_view lang, std::string_view domain) {
        return currentFolder() / std::string(lang) / "LC_MESSAGES" / (std::string(domain) + ".mo");
    }

    // "pt_BR" without a catalogue of its own uses "pt".
    const MoCatalogue& catalogue(const std::string& lang, std::string_view domain) {
        // The key keeps the full language even when the shorter one supplies the file, so "pt_BR"
        // and "pt" may each hold a copy of the same catalogue.
        const auto key = std::make_pair(lang, std::string(domain));
        auto it = catalogues.find(key);
        if (it != catalogues.end()) return it->second;
        fs::path file = fileOf(lang, domain);
        // Cuts at the first separator: "pt_BR" gives "pt", "ca@valencia" gives "ca". A name
        // without one has no second file to try.
        const auto cut = lang.find_first_of("_.@");
        std::error_code error;
        if (!fs::exists(file, error) && cut != std::string::npos)
            file = fileOf(lang.substr(0, cut), domain);
        // A missing file is cached too, as an empty catalogue, so it is not sought on disk at
        // every lookup; a file added later is seen only after setFolder. Map nodes do not move, so
        // the returned reference survives later insertions.
        return catalogues.emplace(key, MoCatalogue::fromFile(file)).first->second;
    }

    std::mutex guard;
    std::optional<fs::path> catalogueFolder;
    std::string applicationLanguage;
    // std::less<> allows a lookup by string_view without building a string.
    std::map<std::string, std::string, std::less<>> domainLanguages;
    std::map<std::pair<std::string, std::string>, MoCatalogue> catalogues;
};

TranslationRegistry& translationRegistry() {
    static TranslationRegistry instance;
    return instance;
}

}  // namespace

std::string translate(std::string_view msgid) {
    return translationRegistry().translate("default", msgid);
}

std::string translateIn(std::string_view domain, std::string_view msgid) {
    return translationRegistry().translate(domain, msgid);
}

void setLanguage(std::string_view language) { translationRegistry().setLanguage(language); }

std::string language() { return translationRegistry().language(); }

void setDomainLanguage(std::string_view domain, std::string_view language) {
    translationRegistry().setDomainLanguage(domain, language);
}

std::string domainLanguage(std::string_view domain) {
    return translationRegistry().domainLanguage(domain);
}

void setLocaleFolder(const fs::path& folder) { translationRegistry().setFolder(folder); }

fs::path localeFolder() { return translationRegistry().folder(); }

std::vector<std::string> availableLanguages(std::string_view domain) {
    std::vector<std::string> languages;
    std::error_code error;
    const std::string file = std::string(domain) + ".mo";
    // localeFolder locks only while it copies the path, so the scan does not hold up translations.
    // A folder that cannot be opened sets the error and gives an empty list.
    fs::directory_iterator it(localeFolder(), error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        // The program's own catalogues, never under a held folder: looked
        // at here, as they are read (MoCatalogue).
        std::error_code unseen;
        // Kept apart from the loop's error: an entry without this catalogue must not end the scan.
        if (fs::is_regular_file(it->path() / "LC_MESSAGES" / file, unseen))
            languages.push_back(it->path().filename().string());
    }
    // Directory iteration has no specified order.
    std::sort(languages.begin(), languages.end());
    return languages;
}

}  // namespace platform
