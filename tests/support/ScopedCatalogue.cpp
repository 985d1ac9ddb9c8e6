/*
 * Writes a message catalogue into a temporary locale folder and points the program at it for one
 * scope.
 */
#include "tests/support/ScopedCatalogue.h"

#include "platform/text/Translation.h"
#include "tests/support/MoBuilder.h"

ScopedCatalogue::ScopedCatalogue(const std::string& language,
                                 const std::vector<std::pair<std::string, std::string>>& messages)
    : previousFolder(platform::localeFolder()) {
    const std::filesystem::path messagesFolder = folder / language / "LC_MESSAGES";
    std::filesystem::create_directories(messagesFolder);
    writeWholeFile(messagesFolder / "default.mo", buildMo(messages));
    platform::setLocaleFolder(folder.path());
    platform::setLanguage(language);
}

// This body runs before the members die, so the program leaves the temporary folder while it still
// exists.
ScopedCatalogue::~ScopedCatalogue() {
    platform::setLanguage("");
    platform::setLocaleFolder(previousFolder);
}
