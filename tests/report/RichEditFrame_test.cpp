/*
 * Drives the rich text frame through its actions and checks the resulting text, action states and
 * saved RTF. Each test builds its own frame, fills it with the type helper, and moves the caret or
 * selects text where an action depends on it. The host callbacks onSave and chooseColor are
 * replaced by lambdas, so a test decides what saving or picking a colour answers. Source strings
 * carry accented letters and a euro sign so that the RTF escapes are exercised too.
 */
#include <gtest/gtest.h>

#include <QSpinBox>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextList>

#include "report/TFrameRichEdit.h"

namespace {

// Types `text` at the end with `format`, in a paragraph of its own when asked.
void type(TFrameRichEdit& frame, const QString& text, const QTextCharFormat& format = {},
          bool newParagraph = false) {
    // Edits through a cursor of its own over the document, so a selection held by the widget is
    // not typed over.
    QTextCursor cursor(frame.richEditText->document());
    cursor.movePosition(QTextCursor::End);
    // insertBlock carries over the block format of the paragraph before it. In the round trip, the
    // paragraph after the centred one therefore starts centred until ActionRightAlign changes it.
    if (newParagraph) cursor.insertBlock();
    cursor.insertText(text, format);
}

// Takes a plain function pointer, so the lambdas passed in must capture nothing.
QTextCharFormat styled(void (*set)(QTextCharFormat&)) {
    QTextCharFormat format;
    set(format);
    return format;
}

// Blocks count from 0, so 1 is the second paragraph. Despite the name nothing is selected: the
// caret lands at the block's start, which is enough for paragraph actions.
void selectBlock(TFrameRichEdit& frame, int block) {
    QTextCursor cursor(frame.richEditText->document()->findBlockByNumber(block));
    frame.richEditText->setTextCursor(cursor);
}

TEST(RichEditFrame, RtfRoundTripKeepsEveryFormatByteForByte) {
    TFrameRichEdit frame;
    type(frame, "negrita ", styled([](QTextCharFormat& f) { f.setFontWeight(QFont::Bold); }));
    type(frame, "itálica ", styled([](QTextCharFormat& f) { f.setFontItalic(true); }));
    type(frame, "subrayado ", styled([](QTextCharFormat& f) { f.setFontUnderline(true); }));
    type(frame, "tachado ", styled([](QTextCharFormat& f) { f.setFontStrikeOut(true); }));
    type(frame, "rojo", styled([](QTextCharFormat& f) { f.setForeground(QColor(255, 0, 0)); }));
    type(frame, "centrado ñ €", {}, true);
    selectBlock(frame, 1);
    frame.ActionCenterAlign->trigger();
    type(frame, "derecha\tcon tab", {}, true);
    selectBlock(frame, 2);
    frame.ActionRightAlign->trigger();
    type(frame, "tópico", {}, true);
    selectBlock(frame, 3);
    frame.ActionBullets->trigger();  // a click flips the check, then the action runs
    const std::string first = frame.saveRtf();

    TFrameRichEdit second;
    second.loadRtf(first);
    // Comparing bytes catches any format that the reader drops or the writer spells differently
    // the second time; the checks below prove that the first text held those formats at all.
    EXPECT_EQ(second.saveRtf(), first);
    EXPECT_NE(first.find("\\strike"), std::string::npos);
    EXPECT_NE(first.find("\\qc"), std::string::npos);
    EXPECT_NE(first.find("\\qr"), std::string::npos);
    const QTextDocument& doc = *second.richEditText->document();
    EXPECT_EQ(doc.findBlockByNumber(1).text(), QString("centrado ñ €"));
    EXPECT_EQ(doc.findBlockByNumber(2).text(), QString("derecha\tcon tab"));
    EXPECT_NE(doc.findBlockByNumber(3).textList(), nullptr);
    // Letters such as ñ have to leave as RTF escapes, never as raw UTF-8 bytes. The unsigned type
    // matters, since a signed char above 0x7F would be negative and pass.
    for (unsigned char c : first) EXPECT_LT(c, 0x80);
}

TEST(RichEditFrame, AlignmentCodesAreLeftZeroRightOneCentreTwo) {
    TFrameRichEdit frame;
    type(frame, "texto");
    frame.ActionCenterAlign->trigger();
    EXPECT_EQ(frame.alignmentCode(), TFrameRichEdit::kAlignCenter);
    // The literal pins the number itself, so renumbering the constant would fail here even though
    // the line above still passed.
    EXPECT_EQ(frame.alignmentCode(), 2);
    EXPECT_TRUE(frame.ActionCenterAlign->isChecked());
    frame.ActionRightAlign->trigger();
    EXPECT_EQ(frame.alignmentCode(), 1);
    // Nothing unchecks centre explicitly; choosing right must do it.
    EXPECT_FALSE(frame.ActionCenterAlign->isChecked());
    frame.ActionLeftAlign->trigger();
    EXPECT_EQ(frame.alignmentCode(), 0);
}

TEST(RichEditFrame, SaveActionFollowsTheModifiedStateAndCallsTheHost) {
    TFrameRichEdit frame;
    EXPECT_FALSE(frame.ActionSave->isEnabled());
    type(frame, "cambio");
    EXPECT_TRUE(frame.isModified());
    EXPECT_TRUE(frame.ActionSave->isEnabled());
    int saves = 0;
    frame.onSave = [&saves] { ++saves; };
    frame.ActionSave->trigger();
    EXPECT_EQ(saves, 1);
    // The frame resets the modified state once the callback has returned; the callback here only
    // counts.
    EXPECT_FALSE(frame.isModified());
    EXPECT_FALSE(frame.ActionSave->isEnabled());
    frame.loadRtf("{\\rtf1 otro}");
    EXPECT_FALSE(frame.isModified());
}

TEST(RichEditFrame, AFailedHostSaveKeepsTheTextModified) {
    TFrameRichEdit frame;
    type(frame, "cambio");
    frame.onSave = [] { throw std::runtime_error("disco lleno"); };
    // Calls the handler directly instead of triggering the action, because Qt does not support
    // exceptions thrown through a signal and slot connection.
    EXPECT_THROW(frame.ActionSaveExecute(), std::runtime_error);
    EXPECT_TRUE(frame.isModified());
}

TEST(RichEditFrame, BoldOnABoldSelectionRemovesBoldAndCopyNeedsASelection) {
    TFrameRichEdit frame;
    type(frame, "todo", styled([](QTextCharFormat& f) { f.setFontWeight(QFont::Bold); }));
    // The check mark and the copy action follow the selection, so it has to exist before either is
    // read.
    frame.richEditText->selectAll();
    EXPECT_TRUE(frame.ActionBold->isChecked());
    EXPECT_TRUE(frame.ActionCopy->isEnabled());
    frame.ActionBold->trigger();
    EXPECT_LT(frame.richEditText->textCursor().charFormat().fontWeight(), int(QFont::Bold));
    // Moving without keeping the anchor drops the selection, which must disable copy and cut but
    // not paste.
    frame.richEditText->moveCursor(QTextCursor::End);
    EXPECT_FALSE(frame.ActionCopy->isEnabled());
    EXPECT_FALSE(frame.ActionCut->isEnabled());
    EXPECT_TRUE(frame.ActionPaste->isEnabled());
}

TEST(RichEditFrame, FontSizesBelowOnePointAreIgnoredAndColourCancelChangesNothing) {
    TFrameRichEdit frame;
    type(frame, "abc");
    frame.richEditText->selectAll();
    frame.edFontSize->setValue(14);
    EXPECT_EQ(frame.richEditText->textCursor().charFormat().fontPointSize(), 14);
    // 0 is below one point, so the selection must stay at the 14 set just before.
    frame.edFontSize->setValue(0);
    EXPECT_EQ(frame.richEditText->textCursor().charFormat().fontPointSize(), 14);
    // An invalid QColor is what Qt's colour dialog returns on cancel, so this stands for a
    // cancelled choice.
    frame.chooseColor = [](const QColor&) { return QColor(); };
    frame.ActionColor->trigger();
    EXPECT_NE(frame.richEditText->textCursor().charFormat().foreground().color(), QColor(Qt::red));
    frame.chooseColor = [](const QColor&) { return QColor(Qt::red); };
    frame.ActionColor->trigger();
    EXPECT_EQ(frame.richEditText->textCursor().charFormat().foreground().color(), QColor(Qt::red));
    EXPECT_EQ(frame.currentColor, QColor(Qt::red));
}

}  // namespace
