#pragma once

#include <string_view>

#include "report/text/RtfDocument.h"

namespace report {

// Parses RTF into an RtfDocument. Accepts cut and foreign input without
// failing: groups left open are closed at the end, a control word or \'hh cut
// by the end is dropped, and destinations it does not know (\*\..., pictures,
// style sheets, headers, fields' instructions) are skipped. 8-bit text is
// read as Windows-1252 (Latin-1 for the bytes it leaves undefined).
class RtfReader {
public:
    static RtfDocument read(std::string_view rtf);
};

}  // namespace report
