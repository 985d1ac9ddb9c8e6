#pragma once

#include <map>
#include <string>

#include "tests/support/InertDatabase.h"

// A database for the dialog tests: settings from a map with the built-in
// defaults of the analysis limits behind them, and a count of saved studies.
class SettingsDatabase : public InertDatabase {
public:
    std::string getDefaultConfigValue(const std::string& key) override;
    std::string readConfigValue(const std::string& key) override;
    void writeConfigValue(const std::string& key, const std::string& value) override {
        settings[key] = value;
    }
    void saveStudy(THolterStudy*) override { ++savedStudies; }

    std::map<std::string, std::string> settings;
    int savedStudies = 0;
};
