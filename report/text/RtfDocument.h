#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace report {

// The subset of rich text that the report's conclusion uses, free of any
// toolkit: paragraphs of runs of UTF-8 text. A tab is '\t' and a line break
// inside a paragraph U+2028. Sizes are in half points (0: not given); a
// colour is 0xRRGGBB (none: the default text colour); an empty font name is
// the document's default font.
struct RtfRun {
    std::string text;
    std::string font;
    int halfPoints = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    std::optional<std::uint32_t> color;

    bool sameFormat(const RtfRun& other) const {
        return font == other.font && halfPoints == other.halfPoints && bold == other.bold &&
               italic == other.italic && underline == other.underline && strike == other.strike &&
               color == other.color;
    }
    bool operator==(const RtfRun&) const = default;
};

enum class RtfAlignment { Left, Center, Right, Justify };

struct RtfParagraph {
    RtfAlignment alignment = RtfAlignment::Left;
    bool bullet = false;
    std::vector<RtfRun> runs;

    bool operator==(const RtfParagraph&) const = default;
};

struct RtfDocument {
    std::vector<RtfParagraph> paragraphs;

    bool operator==(const RtfDocument&) const = default;
};

}  // namespace report
