/*
 * Fallback bodies for subclasses: a batch of options goes through the single setter, and colour
 * group calls store nothing.
 */
#include "model/THolterDatabase.h"

void THolterDatabase::setDefaultReportOptions(
    const std::vector<std::pair<std::string, std::string>>& options) {
    // A throw midway leaves the earlier options set.
    for (const auto& [key, value] : options) setDefaultReportOption(key, value);
}

EcgColorData* THolterDatabase::findColorGroup(const std::string&) { return nullptr; }

bool THolterDatabase::addColorGroup(const std::string&, const std::string&) { return true; }

bool THolterDatabase::deleteColorGroup(const std::string&) { return true; }
