/*
 * Turns a document into RTF in a single pass over its paragraphs and runs. The body is built
 * before the header because a run that names a font or colour looks it up in a table and adds it
 * there when new, and the header, though first in the output, lists both tables and so needs them
 * complete. Text and font names pass through one escaper that lets out only ASCII. The tables
 * belong to an object made for each write, so calls share no state.
 */
#include "report/text/RtfWriter.h"

#include <algorithm>
#include <cstdio>

#include "platform/numbers/NumberText.h"

namespace report {

namespace {

// Decodes one UTF-8 sequence at text[i], advancing i; bad bytes give U+FFFD.
char32_t nextCodePoint(const std::string& text, std::size_t& i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char lead = byte(i++);
    if (lead < 0x80) return lead;
    // How many continuation bytes should follow: a lead of 0xE2 gives 2. A continuation byte met
    // where a lead is expected (0x80 to 0xBF) gives -1 and turns into U+FFFD on its own.
    int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (extra < 0 || i + extra > text.size()) return 0xFFFD;
    char32_t cp = lead & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The byte that does not fit is not consumed, so it is decoded afresh as the next
        // character: C3 41 gives U+FFFD, then A.
        if ((byte(i) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (byte(i++) & 0x3F);
    }
    return cp;
}

std::string hexByte(unsigned value) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "\\'%02x", value & 0xFF);
    return buffer;
}

std::string unicodeEscape(char32_t cp) {
    auto one = [](unsigned unit) {
        return "\\u" + platform::formatInt(static_cast<short>(unit)) + "?";
    };
    if (cp <= 0xFFFF) return one(cp);
    cp -= 0x10000;
    return one(0xD800 + (cp >> 10)) + one(0xDC00 + (cp & 0x3FF));
}

std::string escapeText(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp = nextCodePoint(text, i);
        if (cp == '\\' || cp == '{' || cp == '}')
            out += '\\', out += static_cast<char>(cp);
        else if (cp == '\t')
            out += "\\tab ";
        else if (cp == 0x2028)
            out += "\\line ";
        else if (cp >= 0x20 && cp < 0x7F)
            out += static_cast<char>(cp);
        else if (cp <= 0xFF && !(cp >= 0x80 && cp < 0xA0))
            out += hexByte(cp);  // \'80..\'9f read as Windows-1252, so those go as \uN
        else
            out += unicodeEscape(cp);
    }
    return out;
}

template <typename T>
int indexIn(std::vector<T>& table, const T& value) {
    auto found = std::find(table.begin(), table.end(), value);
    if (found != table.end()) return static_cast<int>(found - table.begin());
    table.push_back(value);
    return static_cast<int>(table.size() - 1);
}

// Same-format neighbours merged, empty runs dropped.
std::vector<RtfRun> normalisedRuns(const std::vector<RtfRun>& runs) {
    std::vector<RtfRun> out;
    for (const RtfRun& run : runs) {
        // Dropped before the format is compared, so an empty run of another format does not keep
        // its two neighbours from merging.
        if (run.text.empty()) continue;
        if (!out.empty() && out.back().sameFormat(run))
            out.back().text += run.text;
        else
            out.push_back(run);
    }
    return out;
}

class Writing {
public:
    std::string body(const RtfDocument& document) {
        std::string out;
        for (const RtfParagraph& paragraph : document.paragraphs) out += paragraphText(paragraph);
        return out;
    }

    std::string header() const {
        std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl";
        for (std::size_t i = 0; i < fonts.size(); ++i)
            out += "{\\f" + std::to_string(i) + "\\fnil " + escapeText(fonts[i]) + ";}";
        out += "}{\\colortbl ;";
        for (std::uint32_t c : colors)
            out += "\\red" + std::to_string((c >> 16) & 0xFF) + "\\green" +
                   std::to_string((c >> 8) & 0xFF) + "\\blue" + std::to_string(c & 0xFF) + ";";
        return out + "}\n";
    }

private:
    std::string paragraphText(const RtfParagraph& paragraph) {
        // Indexed by the alignment's numeric value, so the order here must follow the enumerators.
        static const char* const kAlign[] = {"\\ql", "\\qc", "\\qr", "\\qj"};
        std::string out = "\\pard";
        out += kAlign[static_cast<int>(paragraph.alignment)];
        if (paragraph.bullet)
            out += "{\\pntext \\'b7\\tab }{\\*\\pn\\pnlvlblt\\pnindent360}\\li360\\fi-360";
        out += ' ';
        for (const RtfRun& run : normalisedRuns(paragraph.runs)) out += runText(run);
        return out + "\\par\n";
    }

    std::string runText(const RtfRun& run) {
        std::string out = "{";
        if (!run.font.empty()) out += "\\f" + std::to_string(indexIn(fonts, run.font));
        if (run.halfPoints > 0) out += "\\fs" + std::to_string(run.halfPoints);
        if (run.bold) out += "\\b";
        if (run.italic) out += "\\i";
        if (run.underline) out += "\\ul";
        if (run.strike) out += "\\strike";
        // Entry 0 is the empty one the header writes first, the reader's default colour, so the
        // first colour in the table is \cf1.
        if (run.color) out += "\\cf" + std::to_string(indexIn(colors, *run.color) + 1);
        // The blank ends the last control word; without one it would be text.
        if (out.size() > 1) out += ' ';
        return out + escapeText(run.text) + "}";
    }

    std::vector<std::string> fonts;
    std::vector<std::uint32_t> colors;
};

}  // namespace

std::string RtfWriter::write(const RtfDocument& document) {
    Writing writing;
    std::string body = writing.body(document);
    return writing.header() + body + "}";
}

}  // namespace report
