#include "model/THolterDatabase.h"

EcgColorData* THolterDatabase::findColorGroup(const std::string&) { return nullptr; }

bool THolterDatabase::addColorGroup(const std::string&, const std::string&) { return true; }

bool THolterDatabase::deleteColorGroup(const std::string&) { return true; }
