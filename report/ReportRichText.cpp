/*
 * Lays out, splits and paints a field whose only stored content is its RTF source. The height, the
 * split and the painting each build a fresh QTextDocument through document(), so they agree on the
 * line breaks as long as the width stays the same. A split writes both halves back as RTF, and no
 * layout is kept between calls.
 */
#include "report/ReportRichText.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include "report/ReportText.h"
#include "report/RtfCodec.h"

namespace report {

std::unique_ptr<ReportObject> ReportRichText::clone() const {
    return std::make_unique<ReportRichText>(*this);
}

std::unique_ptr<QTextDocument> ReportRichText::document() const {
    auto doc = std::make_unique<QTextDocument>();
    doc->setDocumentMargin(0);
    RtfCodec::read(rtf, *doc);
    // The floor of 1 matters for a very narrow box: QTextDocument takes a negative text width as
    // no width at all and would stop wrapping.
    doc->setTextWidth(std::max(1.0, width - 2 * ReportText::kGapX));
    return doc;
}

double ReportRichText::contentHeight() const {
    return document()->size().height() + 2 * ReportText::kGapY;
}

namespace {

// The document position of the first line that does not end above `limit`.
int firstLineBelow(QTextDocument& doc, double limit) {
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        QRectF blockRect = doc.documentLayout()->blockBoundingRect(block);
        QTextLayout* layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i) {
            QTextLine line = layout->lineAt(i);
            if (blockRect.top() + line.rect().bottom() > limit)
                return block.position() + line.textStart();
        }
    }
    return -1;
}

}  // namespace

std::unique_ptr<ReportObject> ReportRichText::splitAt(double available) {
    auto doc = document();
    int cut = firstLineBelow(*doc, available - 2 * ReportText::kGapY);
    // -1 means every line fits and 0 that not even the first one does; in both cases the object is
    // left unchanged.
    if (cut <= 0) return nullptr;
    QTextDocument tail;
    // Read from the same RTF as the first document, so the cut position means the same place in
    // both.
    RtfCodec::read(rtf, tail);
    QTextCursor head(doc.get());
    head.setPosition(cut);
    head.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    head.removeSelectedText();
    QTextCursor rest(&tail);
    rest.setPosition(cut);
    rest.movePosition(QTextCursor::Start, QTextCursor::KeepAnchor);
    rest.removeSelectedText();
    auto second = std::make_unique<ReportRichText>(*this);
    second->rtf = RtfCodec::write(tail);
    second->top = 0;
    // Uses the height from before the split, so it must run before height is overwritten below:
    // 100 split at 60 leaves at least 40.
    second->height = std::max(height - available, second->contentHeight());
    rtf = RtfCodec::write(*doc);
    height = available;
    return second;
}

void ReportRichText::drawContent(const ReportDrawContext& context) {
    enterUnits(context);
    QPainter& p = context.painter;
    p.setClipRect(QRectF(0, 0, width, height), Qt::IntersectClip);
    p.translate(ReportText::kGapX, ReportText::kGapY);
    document()->drawContents(&p);
}

}  // namespace report
