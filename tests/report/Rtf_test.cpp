/*
 * Checks that the RTF reader and writer agree with each other and that the reader copes with
 * foreign, odd or truncated input. Round trips are tested in two ways: reading back must give an
 * equal document, and writing that again must give the same bytes. Hand-written snippets cover
 * control words that the sample document does not reach. The joined helper flattens a document to
 * its text so that runs and paragraphs compare as one string.
 */
#include <gtest/gtest.h>

#include "report/text/RtfReader.h"
#include "report/text/RtfWriter.h"

namespace report {
namespace {

RtfRun plain(std::string text) {
    RtfRun run;
    run.text = std::move(text);
    return run;
}

// Gathers the hard cases in one document: mixed formats, a bullet, characters needing escapes, and
// an empty last paragraph whose alignment must survive.
RtfDocument sampleDocument() {
    RtfDocument d;
    RtfParagraph title;
    title.alignment = RtfAlignment::Center;
    RtfRun bold = plain("Conclusión ");
    bold.bold = true;
    bold.font = "Arial";
    // Sizes count half points, so 24 is 12 pt.
    bold.halfPoints = 24;
    RtfRun red = plain("Łódź\t{x}\\ 😀\xC2\x9F€");
    red.color = 0xFF0000;
    red.italic = red.underline = red.strike = true;
    title.runs = {bold, red};
    RtfParagraph item;
    item.bullet = true;
    item.alignment = RtfAlignment::Justify;
    // The three bytes are U+2028, the line separator, which the reader also yields for \line; it
    // breaks the line without ending the paragraph.
    item.runs = {plain("ritmo sinusal\xE2\x80\xA8segunda línea")};
    RtfParagraph empty;
    empty.alignment = RtfAlignment::Right;
    d.paragraphs = {title, item, empty};
    return d;
}

TEST(RtfWriter, EmitsSevenBitAsciiAndRoundTripsByteForByte) {
    std::string once = RtfWriter::write(sampleDocument());
    for (unsigned char c : once) EXPECT_LT(c, 0x80);
    EXPECT_EQ(RtfReader::read(once), sampleDocument());
    EXPECT_EQ(RtfWriter::write(RtfReader::read(once)), once);
}

TEST(RtfWriter, MergesSameFormatRunsSoTheRoundTripIsStable) {
    RtfDocument d;
    d.paragraphs.resize(1);
    // Three runs of equal format, one of them empty, must come back as the single run "ab".
    d.paragraphs[0].runs = {plain("a"), plain(""), plain("b")};
    std::string once = RtfWriter::write(d);
    EXPECT_EQ(RtfWriter::write(RtfReader::read(once)), once);
    EXPECT_EQ(RtfReader::read(once).paragraphs[0].runs, std::vector<RtfRun>{plain("ab")});
}

struct Snippet {
    const char* rtf;
    const char* text;  // paragraphs joined by '|'
};

// The separator goes only between paragraphs, so no paragraphs and one empty paragraph both give
// an empty string.
std::string joined(const RtfDocument& d) {
    std::string out;
    for (std::size_t i = 0; i < d.paragraphs.size(); ++i) {
        if (i) out += '|';
        for (const RtfRun& run : d.paragraphs[i].runs) out += run.text;
    }
    return out;
}

TEST(RtfReader, SnippetTable) {
    const Snippet snippets[] = {
        {R"({\rtf1\ansi hola\par mundo\par})", "hola|mundo"},
        {R"({\rtf1 caf\'e9 \'80})", "café €"},
        {R"({\rtf1\uc1 \u321?\u-10179?\u-8704? x})", "Ł😀 x"},
        {R"({\rtf1\uc2 \u321\'41\'42Z})", "ŁZ"},
        {R"({\rtf1 a\tab b\line c})",
         "a\tb\xE2\x80\xA8"
         "c"},
        {R"({\rtf1{\*\generator Foo;}{\info{\title T}}vis{\*\unknown hidden}ible})", "visible"},
        {R"({\rtf1{\pict\pngblip 89504e47}after})", "after"},
        {R"({\rtf1 \{braces\} and \\})", "{braces} and \\"},
        {R"({\rtf1 {\b bold}{\i open)", "boldopen"},
        {"{\\rtf1 line1\r\nline2}", "line1line2"},
        {"plain text without rtf", "plain text without rtf"},
        {"", ""},
    };
    for (const Snippet& s : snippets) EXPECT_EQ(joined(RtfReader::read(s.rtf)), s.text) << s.rtf;
}

TEST(RtfReader, FormatsFontsColoursAlignmentAndBullets) {
    // The colour table opens with an empty entry 0, so \cf2 means the second listed colour, blue.
    // \plain resets every character format, which is why z must equal a bare run, and the \pntext
    // bullet must not show up in the text.
    const char* rtf = R"({\rtf1{\fonttbl{\f0\fswiss Arial;}{\f1\froman Times New Roman;}})"
                      R"({\colortbl ;\red255\green0\blue0;\red0\green0\blue255;})"
                      R"(\pard\qr\f1\fs20\b\cf2 x\b0\i\ul\strike y\plain z\par)"
                      R"(\pard{\pntext \'b7\tab}{\*\pn\pnlvlblt}\qc item\par})";
    RtfDocument d = RtfReader::read(rtf);
    ASSERT_EQ(d.paragraphs.size(), 2u);
    const auto& runs = d.paragraphs[0].runs;
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(d.paragraphs[0].alignment, RtfAlignment::Right);
    EXPECT_EQ(runs[0].font, "Times New Roman");
    EXPECT_EQ(runs[0].halfPoints, 20);
    EXPECT_TRUE(runs[0].bold);
    EXPECT_EQ(runs[0].color, 0x0000FFu);
    EXPECT_TRUE(runs[1].italic && runs[1].underline && runs[1].strike && !runs[1].bold);
    EXPECT_EQ(runs[2], plain("z"));
    EXPECT_TRUE(d.paragraphs[1].bullet);
    EXPECT_EQ(d.paragraphs[1].alignment, RtfAlignment::Center);
    EXPECT_EQ(joined(d), "xyz|item");
}

TEST(RtfReader, FontNamesWithEscapesWriteBackTheSame) {
    const char* rtf = R"({\rtf1{\fonttbl{\f0\fnil \'91\u-3?\'00 Arial;}}{\f0 x}})";
    RtfDocument d = RtfReader::read(rtf);
    ASSERT_EQ(d.paragraphs.size(), 1u);
    EXPECT_EQ(d.paragraphs[0].runs[0].font, std::string("\xE2\x80\x98\xEF\xBF\xBD\x00 Arial", 13));
    std::string once = RtfWriter::write(d);
    EXPECT_EQ(RtfWriter::write(RtfReader::read(once)), once);
}

TEST(RtfReader, EveryCutPrefixReadsWithoutFailingAndKeepsWhatPrecedes) {
    std::string full = RtfWriter::write(sampleDocument());
    std::size_t lastLength = 0;
    // Runs up to and including the full size, so the last pass reads the whole text.
    for (std::size_t n = 0; n <= full.size(); ++n) {
        RtfDocument d = RtfReader::read(std::string_view(full).substr(0, n));
        std::string text = joined(d);
        // Text only grows as the prefix does (a cut escape never yields junk).
        std::string withoutSeparators;
        for (char c : text)
            if (c != '|') withoutSeparators += c;
        // The slack of 4 bytes is the longest UTF-8 character: a number cut inside an escape may
        // decode to a character that the next prefix replaces or drops.
        EXPECT_GE(withoutSeparators.size() + 4, lastLength) << n;
        lastLength = withoutSeparators.size();
        // Writing what was read is stable too.
        std::string again = RtfWriter::write(d);
        EXPECT_EQ(RtfWriter::write(RtfReader::read(again)), again) << n;
    }
    EXPECT_EQ(RtfReader::read(full), sampleDocument());
}

}  // namespace
}  // namespace report
