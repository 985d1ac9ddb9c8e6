/*
 * Looks each key up in the database on request and caches nothing.
 */
#include "engine/detection/TSettingsReader.h"

#include "model/THolterDatabase.h"

std::string TSettingsReader::readConfigValue(const std::string& key) const {
    return database != nullptr ? database->readConfigValue(key) : std::string();
}
