/*
 * Parses rich text in one pass into paragraphs of formatted runs. Each character opens a group,
 * closes one, starts a control sequence or counts as content, and the current group's destination
 * decides where content goes. Group state is stacked, while the open paragraph and the font and
 * colour tables are shared by all groups. Fonts and colours are looked up as soon as a word names
 * them, so their tables have to come earlier in the text. Damaged or cut input raises no error:
 * what cannot be understood is dropped and the rest is kept.
 */
#include "report/text/RtfReader.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace report {

namespace {

// Windows-1252 at 0x80..0x9F; zero where it leaves a byte undefined (Latin-1 then).
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Splits the code point into groups of six bits behind a lead byte that tells the length: 0xA0
// becomes C2 A0.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

char32_t fromAnsi(unsigned char byte) {
    // A zero in the table falls through to the byte's own value, so 0x80 gives U+20AC but 0x81
    // stays U+0081.
    if (byte >= 0x80 && byte < 0xA0 && kCp1252High[byte - 0x80] != 0)
        return kCp1252High[byte - 0x80];
    return byte;
}

// Where the content of a group goes; Skip drops it.
enum class Destination { Text, FontTable, ColorTable, Bullet, Skip };

// Everything a closing brace must undo. A new group starts with a copy of its parent's state, so
// changes inside it never reach the parent.
struct GroupState {
    Destination destination = Destination::Text;
    RtfRun format;  // text empty: the character format only
    // Negative until an \f word numbers the font entry being read.
    int fontIndex = -1;
    int colorIndex = 0;
    int unicodeSkip = 1;
};

// Groups whose content is not body text. A name counts only as the first word of its group;
// "pntext" is here because it repeats the bullet as plain text.
const std::set<std::string, std::less<>> kSkippedDestinations = {
    "author",    "buptim",       "colorschememapping",
    "comment",   "creatim",      "datastore",
    "doccomm",   "fldinst",      "footer",
    "footerf",   "footerl",      "footerr",
    "generator", "header",       "headerf",
    "headerl",   "headerr",      "info",
    "keywords",  "latentstyles", "listoverridetable",
    "listtable", "object",       "operator",
    "pict",      "pntext",       "pntxta",
    "pntxtb",    "printim",      "revtim",
    "rsidtbl",   "stylesheet",   "subject",
    "themedata", "title",        "xmlnstbl"};

class Parser {
public:
    // This bottom state is never popped, so state() is valid even outside any group.
    explicit Parser(std::string_view rtf) : in(rtf) { stack.push_back(GroupState{}); }

    // Good for one call, since the document is moved out at the end.
    RtfDocument run() {
        while (pos < in.size()) step();
        finishParagraph(false);
        return std::move(document);
    }

private:
    GroupState& state() { return stack.back(); }

    void step() {
        char c = in[pos++];
        if (c == '{') {
            stack.push_back(stack.back());
            startOfGroup = true;
            return;
        }
        // True only for the character right after '{'; even a line break there uses it up. Raw
        // line breaks are otherwise ignored, as paragraphs end with \par.
        bool wasStart = startOfGroup;
        startOfGroup = false;
        if (c == '}') {
            endGroup();
        } else if (c == '\\') {
            controlSequence(wasStart);
        } else if (c != '\r' && c != '\n') {
            character(static_cast<unsigned char>(c));
        }
    }

    void endGroup() {
        afterStar = false;
        // Must run before the pop, because the entry's number lives in the group's state. It saves
        // a name that had no ';' and does nothing harmful after one that had.
        if (state().destination == Destination::FontTable) closeFontEntry();
        // A surplus '}' is ignored.
        if (stack.size() > 1) stack.pop_back();
    }

    void controlSequence(bool groupStart) {
        if (pos >= in.size()) return;  // a lone backslash cut by the end
        char c = in[pos];
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            ++pos;
            controlSymbol(c, groupStart);
            return;
        }
        std::size_t start = pos;
        while (pos < in.size() && std::isalpha(static_cast<unsigned char>(in[pos]))) ++pos;
        std::string word(in.substr(start, pos - start));
        std::optional<int> parameter = readParameter();
        // One blank belongs to the control word and is swallowed; a second one is text.
        if (pos < in.size() && in[pos] == ' ')
            ++pos;
        else if (pos >= in.size() && !parameter)
            return;  // possibly cut: dropped
        controlWord(word, parameter, groupStart);
    }

    std::optional<int> readParameter() {
        std::size_t start = pos;
        if (pos < in.size() && in[pos] == '-') ++pos;
        std::size_t digits = pos;
        long value = 0;
        while (pos < in.size() && std::isdigit(static_cast<unsigned char>(in[pos])) &&
               pos - digits < 10)
            value = value * 10 + (in[pos++] - '0');
        if (pos == digits) {
            // Without digits the '-' is given back and will be read as content.
            pos = start;
            return std::nullopt;
        }
        if (pos >= in.size()) return std::nullopt;  // cut inside the number: dropped
        // The bounds are symmetrical so that the negated value also fits an int.
        value = std::clamp(value, -2147483647L, 2147483647L);
        return static_cast<int>(in[start] == '-' ? -value : value);
    }

    void controlSymbol(char c, bool groupStart) {
        if (c == '*' && groupStart) {
            // Starred groups are skipped by default; afterStar lets the next control word turn the
            // group into a bullet description instead.
            state().destination = Destination::Skip;
            afterStar = true;
        } else if (c == '\'') {
            // Fewer than two characters remain for the hex pair, so the rest is consumed.
            if (pos + 2 > in.size()) {
                pos = in.size();
                return;
            }
            int high = hexValue(in[pos]), low = hexValue(in[pos + 1]);
            pos += 2;
            // For \'e9 this is 14 * 16 + 9 = 233. A pair with a wrong digit is consumed but adds
            // nothing.
            if (high >= 0 && low >= 0) character(static_cast<unsigned char>(high * 16 + low));
        } else if (c == '\\' || c == '{' || c == '}') {
            character(static_cast<unsigned char>(c));
        } else if (c == '~') {
            // A no-break space; \_ below gives the non-breaking hyphen.
            text(0xA0);
        } else if (c == '_') {
            text(0x2011);
        }
    }

    static int hexValue(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    void controlWord(const std::string& word, std::optional<int> parameter, bool groupStart) {
        // Tested before Skip, because the star has already set that destination and "pn" must
        // still be able to replace it.
        if (afterStar) {
            // The one starred destination read: the bullet of a paragraph.
            afterStar = false;
            if (word == "pn") state().destination = Destination::Bullet;
            return;
        }
        if (state().destination == Destination::Skip) return;
        // Destination words come before the table branches, so a group nested in a table can still
        // switch to another destination.
        if (groupStart && destinationWord(word)) return;
        if (state().destination == Destination::ColorTable) return colorWord(word, parameter);
        // In the font table \f numbers an entry instead of choosing a font, and formatting words
        // have no effect.
        if (state().destination == Destination::FontTable) {
            if (word == "f") state().fontIndex = parameter.value_or(0);
            if (word == "u" && parameter) unicode(*parameter);
            if (word == "tab") text('\t');
            if (word == "line") text(0x2028);
            return;
        }
        if (state().destination == Destination::Bullet) {
            // Set on the paragraph rather than the group, so it outlives the closing brace.
            if (word == "pnlvlblt") paragraph.bullet = true;
            return;
        }
        if (paragraphWord(word)) return;
        characterWord(word, parameter);
    }

    bool destinationWord(const std::string& word) {
        if (word == "fonttbl")
            state().destination = Destination::FontTable;
        else if (word == "colortbl")
            state().destination = Destination::ColorTable;
        else if (word == "pn")
            state().destination = Destination::Bullet;
        else if (kSkippedDestinations.count(word))
            state().destination = Destination::Skip;
        else
            return false;
        return true;
    }

    void colorWord(const std::string& word, std::optional<int> parameter) {
        // A missing number counts as 0, and the clamp keeps each component within its byte. Each
        // branch below replaces one byte and keeps the other two: 255, 128 and 0 give 0xFF8000.
        int value = std::clamp(parameter.value_or(0), 0, 255);
        if (word == "red")
            pendingColor = (pendingColor & 0x00FFFF) | (value << 16);
        else if (word == "green")
            pendingColor = (pendingColor & 0xFF00FF) | (value << 8);
        else if (word == "blue")
            pendingColor = (pendingColor & 0xFFFF00) | value;
        // Set even for zeros, so \red0\green0\blue0 is an explicit black and not the default
        // colour.
        colorGiven = true;
    }

    bool paragraphWord(const std::string& word) {
        if (word == "par") {
            finishParagraph(true);
        } else if (word == "pard") {
            // \par leaves alignment and bullet in force for the next paragraph; only \pard resets
            // them both.
            paragraph.alignment = RtfAlignment::Left;
            paragraph.bullet = false;
        } else if (word == "ql" || word == "qc" || word == "qr" || word == "qj") {
            static const std::map<std::string, RtfAlignment> kAlign = {
                {"ql", RtfAlignment::Left},
                {"qc", RtfAlignment::Center},
                {"qr", RtfAlignment::Right},
                {"qj", RtfAlignment::Justify}};
            // at() cannot throw here, since the condition admits just the four words in the map.
            paragraph.alignment = kAlign.at(word);
        } else if (word == "tab") {
            text('\t');
        } else if (word == "line") {
            text(0x2028);
        } else {
            return false;
        }
        return true;
    }

    void characterWord(const std::string& word, std::optional<int> parameter) {
        RtfRun& f = state().format;
        // A bare \b switches on and \b0 switches off.
        bool on = parameter.value_or(1) != 0;
        if (word == "plain") {
            f = RtfRun{};
        } else if (word == "b")
            f.bold = on;
        else if (word == "i")
            f.italic = on;
        else if (word == "ul")
            f.underline = on;
        else if (word == "ulnone")
            f.underline = false;
        else if (word == "strike")
            f.strike = on;
        else if (word == "fs")
            f.halfPoints = std::max(0, parameter.value_or(0));
        else if (word == "f")
            f.font = fontName(parameter.value_or(0));
        else if (word == "cf")
            f.color = colorAt(parameter.value_or(0));
        else if (word == "uc")
            state().unicodeSkip = std::clamp(parameter.value_or(1), 0, 16);
        else if (word == "u" && parameter)
            unicode(*parameter);
    }

    std::string fontName(int index) const {
        auto found = fonts.find(index);
        // An unknown number gives the empty name, which stands for the default font.
        return found == fonts.end() ? std::string() : found->second;
    }

    std::optional<std::uint32_t> colorAt(int index) const {
        // Numbers outside the table fall back to the default text colour.
        if (index < 0 || index >= static_cast<int>(colors.size())) return std::nullopt;
        return colors[index];
    }

    void unicode(int value) {
        // The parameter is a signed 16-bit number, so values above 32767 arrive negative: -4064
        // becomes 61472, or 0xF020.
        char32_t unit = static_cast<char16_t>(value);
        if (unit >= 0xD800 && unit < 0xDC00) {
            highSurrogate = unit;
        } else if (unit >= 0xDC00 && unit < 0xE000) {
            // Joins two halves into one code point: D83D and DE00 give 0x10000 + 0xF400 + 0x200 =
            // 0x1F600. A low half with no stored high half adds no text.
            if (highSurrogate) text(0x10000 + ((*highSurrogate - 0xD800) << 10) + (unit - 0xDC00));
            highSurrogate.reset();
        } else {
            text(unit);
        }
        skipFallback(state().unicodeSkip);
    }

    // The characters a Unicode-less reader would show instead of \uN.
    void skipFallback(int count) {
        while (count > 0 && pos < in.size()) {
            // Braces are left for step(), otherwise the group stack would lose its balance.
            if (in[pos] == '{' || in[pos] == '}') return;
            if (in[pos] == '\\') {
                if (pos + 1 < in.size() && in[pos + 1] == '\'')
                    pos = std::min(in.size(), pos + 4);
                else
                    return;
            } else {
                ++pos;
            }
            --count;
        }
    }

    void character(unsigned char byte) {
        if (state().destination == Destination::FontTable && byte == ';') {
            closeFontEntry();
            return;
        }
        if (state().destination == Destination::ColorTable) {
            // Colour components arrive as control words, so the only plain character that matters
            // here is the ';' closing an entry.
            if (byte == ';') closeColorEntry();
            return;
        }
        text(fromAnsi(byte));
    }

    void closeFontEntry() {
        // Empty text means there is nothing to store, which keeps a second close from erasing a
        // name already saved.
        if (state().fontIndex >= 0 && !fontText.empty()) {
            auto first = fontText.find_first_not_of(' ');
            fonts[state().fontIndex] = first == std::string::npos ? "" : fontText.substr(first);
        }
        fontText.clear();
    }

    // An entry without components (usually the first) is the default colour.
    void closeColorEntry() {
        // Default entries are stored too, because \cf selects by position and a gap would shift
        // all later colours.
        colors.push_back(colorGiven ? std::optional<std::uint32_t>(pendingColor) : std::nullopt);
        pendingColor = 0;
        colorGiven = false;
    }

    // Text of the document, or of a font name (UTF-8 either way).
    void text(char32_t cp) {
        if (state().destination == Destination::FontTable) return appendUtf8(fontText, cp);
        if (state().destination != Destination::Text) return;
        RtfRun format = state().format;
        // Text in an unchanged format extends the last run. Runs are created only when a character
        // follows, so none is ever empty.
        if (paragraph.runs.empty() || !paragraph.runs.back().sameFormat(format)) {
            format.text.clear();
            paragraph.runs.push_back(format);
        }
        appendUtf8(paragraph.runs.back().text, cp);
    }

    // A paragraph cut before its \par is kept when it holds any text.
    void finishParagraph(bool ended) {
        // An ended paragraph is kept even without runs, so two \par in a row give a blank line.
        if (ended || !paragraph.runs.empty()) document.paragraphs.push_back(paragraph);
        // Only the runs are cleared; alignment and bullet carry over.
        paragraph.runs.clear();
    }

    // A view of the caller's text, which must stay alive until run() returns.
    std::string_view in;
    std::size_t pos = 0;
    std::vector<GroupState> stack;
    bool startOfGroup = false;
    RtfDocument document;
    RtfParagraph paragraph;
    std::map<int, std::string> fonts;
    std::string fontText;
    std::vector<std::optional<std::uint32_t>> colors;
    std::uint32_t pendingColor = 0;
    bool colorGiven = false;
    bool afterStar = false;
    std::optional<char32_t> highSurrogate;
};

}  // namespace

RtfDocument RtfReader::read(std::string_view rtf) { return Parser(rtf).run(); }

}  // namespace report
