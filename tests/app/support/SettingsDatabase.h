#pragma once

#include <map>
#include <string>
#include <vector>

#include "tests/support/InertDatabase.h"

// A database whose settings live in memory, with the settings store's rule:
// an empty or missing value reads as the built-in default of the key. Records
// every write and every saved study.
class SettingsDatabase : public InertDatabase {
public:
    SettingsDatabase();

    std::string getDefaultConfigValue(const std::string& key) override;
    std::string readConfigValue(const std::string& key) override;
    void writeConfigValue(const std::string& key, const std::string& value) override;
    void saveStudy(THolterStudy* study) override { saved.push_back(study); }

    std::map<std::string, std::string> stored;
    std::map<std::string, std::string> defaults;
    std::vector<std::string> writtenKeys;
    std::vector<THolterStudy*> saved;
};
