/*
 * Converts between RTF and QTextDocument by way of RtfDocument, a plain list of paragraphs made of
 * runs. Reading parses the text with RtfReader and rebuilds the document block by block through
 * one cursor; writing walks the blocks and their fragments and hands the result to RtfWriter. The
 * helpers work in opposite pairs, so a property handled in one direction needs its counterpart in
 * the other to survive a round trip.
 */
#include "report/RtfCodec.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <cmath>

#include "platform/qtcore/QtText.h"
#include "report/text/RtfReader.h"
#include "report/text/RtfWriter.h"

namespace report {

namespace {

Qt::Alignment toQt(RtfAlignment a) {
    switch (a) {
        case RtfAlignment::Center:
            return Qt::AlignHCenter;
        case RtfAlignment::Right:
            return Qt::AlignRight;
        case RtfAlignment::Justify:
            return Qt::AlignJustify;
        default:
            return Qt::AlignLeft;
    }
}

RtfAlignment fromQt(Qt::Alignment a) {
    if (a & Qt::AlignHCenter) return RtfAlignment::Center;
    if (a & Qt::AlignRight) return RtfAlignment::Right;
    if (a & Qt::AlignJustify) return RtfAlignment::Justify;
    return RtfAlignment::Left;
}

// A run without font, size or colour leaves that property unset, so the document's defaults apply
// and run() finds nothing to write back.
QTextCharFormat charFormat(const RtfRun& run) {
    QTextCharFormat f;
    if (!run.font.empty()) f.setFontFamilies({qtText::toQString(run.font)});
    if (run.halfPoints > 0) f.setFontPointSize(run.halfPoints / 2.0);
    f.setFontWeight(run.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(run.italic);
    f.setFontUnderline(run.underline);
    f.setFontStrikeOut(run.strike);
    if (run.color) f.setForeground(QColor::fromRgb(*run.color));
    return f;
}

RtfRun run(const QTextFragment& fragment) {
    QTextCharFormat f = fragment.charFormat();
    RtfRun r;
    r.text = qtText::toStdString(fragment.text());
    QStringList families = f.fontFamilies().toStringList();
    if (!families.isEmpty()) r.font = qtText::toStdString(families.first());
    // Sizes are held in half points: 10.5 pt becomes 21, which charFormat() halves again. A font
    // sized in pixels lacks this property and keeps the run's default.
    if (f.hasProperty(QTextFormat::FontPointSize))
        r.halfPoints = static_cast<int>(std::lround(f.fontPointSize() * 2));
    // Heavier weights than Bold also count as bold, while DemiBold does not.
    r.bold = f.fontWeight() >= QFont::Bold;
    r.italic = f.fontItalic();
    r.underline = f.fontUnderline();
    r.strike = f.fontStrikeOut();
    // The mask removes the opaque alpha byte that rgb() adds, leaving 0xRRGGBB.
    if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush)
        r.color = f.foreground().color().rgb() & 0xFFFFFF;
    return r;
}

RtfParagraph paragraph(const QTextBlock& block) {
    RtfParagraph p;
    p.alignment = fromQt(block.blockFormat().alignment());
    p.bullet = block.textList() != nullptr;
    for (auto it = block.begin(); !it.atEnd(); ++it)
        if (it.fragment().isValid()) p.runs.push_back(run(it.fragment()));
    return p;
}

}  // namespace

void RtfCodec::read(std::string_view rtf, QTextDocument& document) {
    document.clear();
    RtfDocument parsed = RtfReader::read(rtf);
    QTextCursor cursor(&document);
    QTextList* list = nullptr;
    for (std::size_t i = 0; i < parsed.paragraphs.size(); ++i) {
        const RtfParagraph& p = parsed.paragraphs[i];
        QTextBlockFormat blockFormat;
        blockFormat.setAlignment(toQt(p.alignment));
        // A cleared document still has one block, so the first paragraph formats that one;
        // inserting another would leave an empty paragraph on top.
        if (i == 0)
            cursor.setBlockFormat(blockFormat);
        else
            cursor.insertBlock(blockFormat, QTextCharFormat());
        if (p.bullet) {
            // Neighbouring bulleted paragraphs share one list; a plain paragraph ends it, and the
            // next bullet starts a new one.
            if (list)
                list->add(cursor.block());
            else
                list = cursor.createList(QTextListFormat::ListDisc);
        } else {
            list = nullptr;
        }
        for (const RtfRun& r : p.runs) cursor.insertText(qtText::toQString(r.text), charFormat(r));
    }
}

// A lone empty block is dropped only when it is left-aligned and unbulleted; a centred or bulleted
// one is kept, since it carries formatting.
std::string RtfCodec::write(const QTextDocument& document) {
    RtfDocument out;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        out.paragraphs.push_back(paragraph(block));
    // An empty document still holds one empty block.
    if (out.paragraphs.size() == 1 && out.paragraphs[0].runs.empty() && !out.paragraphs[0].bullet &&
        out.paragraphs[0].alignment == RtfAlignment::Left)
        out.paragraphs.clear();
    return RtfWriter::write(out);
}

}  // namespace report
