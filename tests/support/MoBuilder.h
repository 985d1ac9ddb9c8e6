#pragma once

#include <string>
#include <utility>
#include <vector>

// The bytes of a GNU .mo catalogue with the given (msgid, msgstr) pairs, in
// little- or big-endian order, with the tables right after the header and the
// strings after the tables.
std::string buildMo(const std::vector<std::pair<std::string, std::string>>& messages,
                    bool bigEndian = false);
