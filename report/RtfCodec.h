#pragma once

#include <string>
#include <string_view>

class QTextDocument;

namespace report {

// RTF to and from QTextDocument: fonts, sizes, bold, italic, underline,
// strike-out, colours, alignment, bulleted paragraphs, tabs and line breaks.
// Reading accepts cut and foreign input (see RtfReader); writing gives 7-bit
// ASCII, and write(read(write(d))) == write(d) byte for byte.
class RtfCodec {
public:
    // Replaces the document's content.
    static void read(std::string_view rtf, QTextDocument& document);
    static std::string write(const QTextDocument& document);
};

}  // namespace report
