/*
 * Keeps a formatting toolbar and a QTextEdit in step, in both directions. Toolbar actions change
 * the text through the editor's cursor or current character format; the editor's signals come back
 * through selectionChanged and updateActions, which work out the checked and enabled states afresh
 * from the document. The flag updatingControls breaks the loop that would arise when the font
 * controls are filled from the caret. Construction order matters: the editor comes first, then the
 * actions connected to it, then the toolbar that shows them, and last the signals whose handlers
 * touch them all.
 */
#include "report/TFrameRichEdit.h"

#include <QAction>
#include <QActionGroup>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTextList>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/qt/guard/SlotGuard.h"
#include "report/RtfCodec.h"

namespace {

// The enumerators count 0, 1, 2 and are compared one at a time; they are not bits, so they cannot
// be combined in one call.
enum StyleFlag { Bold, Italic, Underline };

// Tests bits instead of comparing for equality, because an alignment may carry vertical flags too.
// Anything neither centred nor right, justified text included, counts as left.
int codeOf(Qt::Alignment alignment) {
    if (alignment & Qt::AlignHCenter) return TFrameRichEdit::kAlignCenter;
    if (alignment & Qt::AlignRight) return TFrameRichEdit::kAlignRight;
    return TFrameRichEdit::kAlignLeft;
}

Qt::Alignment alignmentOf(int code) {
    if (code == TFrameRichEdit::kAlignCenter) return Qt::AlignHCenter;
    if (code == TFrameRichEdit::kAlignRight) return Qt::AlignRight;
    return Qt::AlignLeft;
}

// Weights heavier than Bold also count as bold, while a demi-bold face does not.
bool hasStyle(const QTextCharFormat& format, int flag) {
    if (flag == Bold) return format.fontWeight() >= QFont::Bold;
    if (flag == Italic) return format.fontItalic();
    return format.fontUnderline();
}

}  // namespace

TFrameRichEdit::TFrameRichEdit(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* strip = new QWidget(this);
    auto* stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(2, 0, 0, 0);
    pnTitle = new QLabel("Frases", strip);
    pnTitle->setMinimumWidth(69);
    tbPhrase = new QToolBar(strip);
    tbPhrase->setIconSize(QSize(16, 16));
    stripLayout->addWidget(pnTitle);
    stripLayout->addWidget(tbPhrase, 1);
    richEditText = new QTextEdit(this);
    richEditText->setAcceptRichText(true);
    richEditText->setFont(QFont("Tahoma", 8));
    chooseColor = [this](const QColor& start) { return QColorDialog::getColor(start, this); };
    // Undo, cut, copy and paste are connected straight to richEditText, so the editor must already
    // exist here.
    buildActions();
    buildToolbar();
    layout->addWidget(strip);
    layout->addWidget(richEditText, 1);
    connect(richEditText, &QTextEdit::cursorPositionChanged, this,
            platform::guarded(this, &TFrameRichEdit::selectionChanged));
    // A selection can change while the caret stays put, for example when it is dropped, so cut and
    // copy need this signal besides the caret's.
    connect(richEditText, &QTextEdit::selectionChanged, this,
            platform::guarded(this, &TFrameRichEdit::updateActions));
    connect(richEditText->document(), &QTextDocument::modificationChanged, this,
            platform::guarded(this, &TFrameRichEdit::updateActions));
    connect(richEditText->document(), &QTextDocument::undoAvailable, this,
            platform::guarded(this, &TFrameRichEdit::updateActions));
    // Also gives the actions their first state, since setModified ends in updateActions.
    setModified(false);
}

// The glyph goes in as icon text, which a toolbar button shows when its action has no icon. The
// frame owns the action.
QAction* TFrameRichEdit::action(const char* caption, const char* hint, const char* glyph,
                                bool checkable) {
    auto* made = new QAction(caption, this);
    made->setIconText(QString::fromUtf8(glyph));
    made->setToolTip(hint);
    made->setCheckable(checkable);
    return made;
}

void TFrameRichEdit::buildActions() {
    ActionSave = action("Guardar", "Guardar", "⤓");
    ActionUndo = action("Deshacer", "Deshacer", "↶");
    ActionCut = action("Cortar", "Cortar", "✂");
    ActionCopy = action("Copiar", "Copiar", "❐");
    ActionPaste = action("Pegar", "Pegar", "▣");
    ActionBold = action("Negrita", "Negrita", "B", true);
    ActionItalic = action("Itálica", "Itálica", "I", true);
    ActionUnderline = action("Subrayado", "Subrayado", "U", true);
    ActionLeftAlign = action("ActionLeftAlign", "Alinear a izquierda", "⇤", true);
    ActionCenterAlign = action("ActionCenterAlign", "Centrar", "↔", true);
    ActionRightAlign = action("ActionRightAlign", "Alinear a derecha", "⇥", true);
    ActionBullets = action("ActionBullets", "Tópicos", "•", true);
    ActionColor = action("Paleta de colores", "Color de fuente", "A");
    auto* align = new QActionGroup(this);
    // The action group is exclusive by default, so one alignment at most shows as checked. Each
    // action carries its code both as data and in its handler.
    for (auto [made, code] :
         {std::pair{ActionLeftAlign, kAlignLeft}, std::pair{ActionCenterAlign, kAlignCenter},
          std::pair{ActionRightAlign, kAlignRight}}) {
        made->setData(code);
        align->addAction(made);
        connect(made, &QAction::triggered, this,
                [this, alignment = code] { setAlignment(alignment); });
    }
    connect(ActionSave, &QAction::triggered, this,
            [this] { platform::guardSlot([this] { ActionSaveExecute(); }); });
    connect(ActionUndo, &QAction::triggered, richEditText, &QTextEdit::undo);
    connect(ActionCut, &QAction::triggered, richEditText, &QTextEdit::cut);
    connect(ActionCopy, &QAction::triggered, richEditText, &QTextEdit::copy);
    connect(ActionPaste, &QAction::triggered, richEditText, &QTextEdit::paste);
    // A checkable action flips its state before it emits triggered, so toggleStyle already reads
    // the state the user asked for.
    connect(ActionBold, &QAction::triggered, this, [this] { toggleStyle(ActionBold, Bold); });
    connect(ActionItalic, &QAction::triggered, this, [this] { toggleStyle(ActionItalic, Italic); });
    connect(ActionUnderline, &QAction::triggered, this,
            [this] { toggleStyle(ActionUnderline, Underline); });
    connect(ActionBullets, &QAction::triggered, this,
            platform::guarded(this, &TFrameRichEdit::setBullets));
    connect(ActionColor, &QAction::triggered, this,
            platform::guarded(this, &TFrameRichEdit::pickColor));
}

void TFrameRichEdit::buildToolbar() {
    tbPhrase->addAction(ActionSave);
    saveSeparator = tbPhrase->addSeparator();
    for (QAction* made : {ActionCopy, ActionCut, ActionPaste, ActionUndo})
        tbPhrase->addAction(made);
    tbPhrase->addSeparator();
    cbFontName = new QComboBox(tbPhrase);
    cbFontName->addItems(QFontDatabase::families());
    cbFontName->model()->sort(0);
    // Without that font installed findText gives -1 and the list shows no choice.
    cbFontName->setCurrentIndex(cbFontName->findText("Times New Roman"));
    cbFontName->setMinimumWidth(120);
    cbFontName->setMaximumWidth(173);
    cbFontName->setToolTip("Fuente");
    tbPhrase->addWidget(cbFontName);
    edFontSize = new QSpinBox(tbPhrase);
    // Zero is allowed so that a font sized in pixels, whose point size reads as -1, has a value to
    // land on: the box clamps it to 0.
    edFontSize->setRange(0, 100);
    edFontSize->setValue(8);
    edFontSize->setToolTip("Font Size");
    tbPhrase->addWidget(edFontSize);
    tbPhrase->addSeparator();
    for (QAction* made : {ActionBold, ActionItalic, ActionUnderline}) {
        tbPhrase->addAction(made);
        // The toolbar creates the button in addAction, so its font can be set only afterwards.
        // Each button wears the style it applies.
        QFont look = tbPhrase->widgetForAction(made)->font();
        look.setBold(made == ActionBold);
        look.setItalic(made == ActionItalic);
        look.setUnderline(made == ActionUnderline);
        tbPhrase->widgetForAction(made)->setFont(look);
    }
    tbPhrase->addSeparator();
    for (QAction* made : {ActionLeftAlign, ActionCenterAlign, ActionRightAlign})
        tbPhrase->addAction(made);
    tbPhrase->addSeparator();
    tbPhrase->addAction(ActionBullets);
    tbPhrase->addAction(ActionColor);
    dataSeparator = tbPhrase->addSeparator();
    ToolButton4 = new QToolButton(tbPhrase);
    ToolButton4->setText("Datos");
    ToolButton4->setToolTip("Datos del informe");
    ToolButton4->setCheckable(true);
    // The returned action is kept because a widget inside a QToolBar is shown or hidden through
    // its action, not through the widget itself.
    dataButtonAction = tbPhrase->addWidget(ToolButton4);
    connect(cbFontName, &QComboBox::textActivated, this, [this](const QString& family) {
        if (updatingControls) return;
        QTextCharFormat format;
        format.setFontFamilies({family});
        richEditText->mergeCurrentCharFormat(format);
    });
    // valueChanged also fires for setValue from code. Without the flag, moving the caret into 10.5
    // point text would show 11 and then write 11 back into the text.
    connect(edFontSize, &QSpinBox::valueChanged, this, [this](int size) {
        if (updatingControls || size < 1) return;  // a size below 1 point is no size
        QTextCharFormat format;
        format.setFontPointSize(size);
        richEditText->mergeCurrentCharFormat(format);
    });
}

void TFrameRichEdit::loadRtf(std::string_view rtf) {
    richEditText->clear();
    report::RtfCodec::read(rtf, *richEditText->document());
    richEditText->moveCursor(QTextCursor::End);
    // Must come last, since filling the document counts as a change.
    setModified(false);
}

std::string TFrameRichEdit::saveRtf() const {
    return report::RtfCodec::write(*richEditText->document());
}

// The RTF is read into a document of its own and copied over as a fragment. Unlike loadRtf this is
// an ordinary edit: it marks the text modified and can be undone.
void TFrameRichEdit::insertRtf(std::string_view rtf) {
    QTextDocument phrase;
    report::RtfCodec::read(rtf, phrase);
    richEditText->textCursor().insertFragment(QTextDocumentFragment(&phrase));
}

bool TFrameRichEdit::isModified() const { return richEditText->document()->isModified(); }

void TFrameRichEdit::setModified(bool modified) {
    richEditText->document()->setModified(modified);
    // The document signals modificationChanged only when the state really flips, so the actions
    // are refreshed here for the other case.
    updateActions();
}

void TFrameRichEdit::setTitle(const QString& title) { pnTitle->setText(title); }

int TFrameRichEdit::alignmentCode() const {
    return codeOf(richEditText->textCursor().blockFormat().alignment());
}

void TFrameRichEdit::ActionSaveExecute() {
    if (onSave) onSave();
    setModified(false);
}

// The whole style set of the selection comes out uniform: the state shown
// decides, so a selection shown bold loses bold everywhere.
void TFrameRichEdit::toggleStyle(QAction* shown, int flag) {
    const bool set = shown->isChecked();
    // Only the property named by flag is set, so the merge leaves font, size, colour and the other
    // styles of the selection alone.
    QTextCharFormat format;
    if (flag == Bold) format.setFontWeight(set ? QFont::Bold : QFont::Normal);
    if (flag == Italic) format.setFontItalic(set);
    if (flag == Underline) format.setFontUnderline(set);
    richEditText->mergeCurrentCharFormat(format);
}

void TFrameRichEdit::setAlignment(int code) {
    richEditText->setAlignment(alignmentOf(code));
    // Changing the alignment does not move the caret, so no caret signal would refresh the
    // buttons.
    updateActions();
}

// Turning bullets on puts the selected paragraphs into a new list. Turning them off takes out only
// the items the selection touches; with the caret outside a list it changes nothing.
void TFrameRichEdit::setBullets(bool on) {
    QTextCursor cursor = richEditText->textCursor();
    if (on) {
        cursor.createList(QTextListFormat::ListDisc);
    } else if (QTextList* list = cursor.currentList()) {
        QTextBlockFormat plain = cursor.blockFormat();
        plain.setObjectIndex(-1);
        plain.setIndent(0);
        // Runs backwards because each removal renumbers the items after it, and because Qt deletes
        // a list that has become empty, which can happen only at index 0. An item at position 10
        // with length 6 is touched by a selection starting at 15 (16 > 15) but not by one starting
        // at 16.
        for (int i = list->count() - 1; i >= 0; --i)
            if (list->item(i).position() <= cursor.selectionEnd() &&
                list->item(i).position() + list->item(i).length() > cursor.selectionStart())
                list->remove(list->item(i));
        // Comes after the removals, since QTextList::remove adds the list's indent to the
        // paragraph; this sets it back to 0.
        cursor.setBlockFormat(plain);
    }
    updateActions();
}

void TFrameRichEdit::pickColor() {
    // Text without a colour of its own yields black, the colour of a default brush. After a cancel
    // currentColor keeps this value.
    currentColor = richEditText->currentCharFormat().foreground().color();
    const QColor chosen = chooseColor(currentColor);
    if (!chosen.isValid()) return;
    currentColor = chosen;
    richEditText->setTextColor(chosen);
}

// Copies the caret's font into the list and the size box without writing
// them back to the text.
void TFrameRichEdit::selectionChanged() {
    updatingControls = true;
    const QTextCharFormat format = richEditText->currentCharFormat();
    const QFont font = format.font();
    edFontSize->setValue(qRound(font.pointSizeF()));
    const QStringList families = font.families();
    // The match ignores letter case; a family that is not installed gives -1 and empties the
    // choice.
    cbFontName->setCurrentIndex(cbFontName->findText(
        families.isEmpty() ? font.family() : families.first(), Qt::MatchFixedString));
    updatingControls = false;
    updateActions();
}

// Safe to call from any handler as setChecked emits toggled, not triggered, and the formatting
// handlers listen only to triggered.
void TFrameRichEdit::updateActions() {
    const QTextCursor cursor = richEditText->textCursor();
    const QTextCharFormat format = richEditText->currentCharFormat();
    ActionBold->setChecked(hasStyle(format, Bold));
    ActionItalic->setChecked(hasStyle(format, Italic));
    ActionUnderline->setChecked(hasStyle(format, Underline));
    ActionCopy->setEnabled(cursor.hasSelection());
    ActionCut->setEnabled(cursor.hasSelection());
    ActionUndo->setEnabled(richEditText->document()->isUndoAvailable());
    ActionSave->setEnabled(isModified());
    const int code = alignmentCode();
    ActionLeftAlign->setChecked(code == kAlignLeft);
    ActionCenterAlign->setChecked(code == kAlignCenter);
    ActionRightAlign->setChecked(code == kAlignRight);
    ActionBullets->setChecked(cursor.currentList() != nullptr);
}
