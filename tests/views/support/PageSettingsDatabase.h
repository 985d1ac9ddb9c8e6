#pragma once

#include <map>
#include <string>

#include "storage/EcgColorData.h"
#include "tests/support/InertDatabase.h"

// Settings and one ECG colour group in memory, for the pages that read the
// current colour group and the display filter. A missing key reads empty.
class PageSettingsDatabase : public InertDatabase {
public:
    std::string readConfigValue(const std::string& key) override;
    EcgColorData* findColorGroup(const std::string& name) override;

    std::map<std::string, std::string> settings;
    EcgColorData group;  // found under its name
};
