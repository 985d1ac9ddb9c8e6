#pragma once

#include "engine/detection/IConfigReader.h"

class THolterDatabase;

// The study database as the engine's read-only settings source. Without a
// database every key answers empty, which the readers take as the built-in
// default. The database is not owned and must outlive the reader.
class TSettingsReader : public IConfigReader {
public:
    explicit TSettingsReader(THolterDatabase* database) : database(database) {}

    std::string readConfigValue(const std::string& key) const override;

private:
    THolterDatabase* database;
};
