#pragma once

#include <string>

#include "report/text/RtfDocument.h"

namespace report {

// RTF text of a document, 7-bit ASCII only: characters up to U+00FF as \'hh,
// others as \uN with '?' for readers without Unicode. Adjacent runs of the
// same format are written as one and empty runs are left out, so writing what
// RtfReader read from this writer's output gives the same bytes again.
class RtfWriter {
public:
    static std::string write(const RtfDocument& document);
};

}  // namespace report
