#pragma once

#include <map>
#include <string>

#include "tests/support/InertDatabase.h"

// A study database that is only a settings store: stored settings in a map,
// the built-in defaults of the analysis keys, everything else inert.
class SettingsDatabase : public InertDatabase {
public:
    std::map<std::string, std::string> settings;

    std::string getDefaultConfigValue(const std::string& key) override;
    std::string readConfigValue(const std::string& key) override;
    void writeConfigValue(const std::string& key, const std::string& value) override {
        settings[key] = value;
    }
};
