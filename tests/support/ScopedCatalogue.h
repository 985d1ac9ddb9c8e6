#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/TempFolder.h"

// A "default" catalogue of `language` built from `messages` in a temporary
// locale folder, in use (locale folder and application language) for the
// scope's life; the previous folder comes back and the language is cleared.
class ScopedCatalogue {
public:
    ScopedCatalogue(const std::string& language,
                    const std::vector<std::pair<std::string, std::string>>& messages);
    ~ScopedCatalogue();
    ScopedCatalogue(const ScopedCatalogue&) = delete;
    ScopedCatalogue& operator=(const ScopedCatalogue&) = delete;

private:
    TempFolder folder;
    std::filesystem::path previousFolder;
};
