/*
 * Edits the title and rich text of one phrase and carries the last used character format from one
 * new phrase to the next. run() loads the draft into the controls, waits for the dialog and writes
 * the draft back when it was accepted. On the way, each press of "Aceptar" stores the caret's
 * format in the settings before the input is checked, and load() applies the stored format when
 * the draft is new.
 */
#include "app/dialogs/TFormPhraseEdit.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTextEdit>
#include <QVBoxLayout>

#include "platform/files/IniFile.h"
#include "platform/numbers/NumberText.h"
#include "platform/qt/guard/SlotGuard.h"
#include "platform/qt/windows/IUserPrompt.h"
#include "platform/qt/windows/ModalResult.h"
#include "platform/qt/windows/WidgetTranslation.h"
#include "platform/qtcore/QtText.h"
#include "platform/text/Translation.h"
#include "report/TFrameRichEdit.h"

namespace {

// Reading and writing both open the settings through here, so they share one path.
platform::IniFile registry() {
    return platform::IniFile(platform::iniPathForKey(TFormPhraseEdit::kRegistryKey));
}

// The colour as the registry keeps it: red + 256 green + 65536 blue.
long long colorValue(const QColor& color) {
    // Orange with red 255, green 128 and blue 0 becomes 255 + 256 * 128 = 33023; colorOf() takes
    // it apart again.
    return color.red() + 256LL * color.green() + 65536LL * color.blue();
}

QColor colorOf(long long value) {
    // A negative value has no colour parts and gives black. Otherwise each byte is masked out:
    // 33023 gives 255, then 128, then 0, and bits above the third byte are ignored.
    if (value < 0) return Qt::black;
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

const char* bit(bool set) { return set ? "1" : "0"; }

}  // namespace

TFormPhraseEdit::TFormPhraseEdit(QWidget* parent) : ModalForm(parent) {
    setWindowTitle("Frase predefinida");
    setFont(QFont("Tahoma", 8));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Título", this));
    edPhraseTitle = new QLineEdit(this);
    layout->addWidget(edPhraseTitle);
    frmEdit = new TFrameRichEdit(this);
    frmEdit->setMinimumHeight(213);
    // The editor's own save and data commands are hidden because the phrase leaves this dialog
    // through run().
    frmEdit->ActionSave->setVisible(false);
    frmEdit->saveSeparator->setVisible(false);
    frmEdit->dataSeparator->setVisible(false);
    frmEdit->dataButtonAction->setVisible(false);
    layout->addWidget(frmEdit, 1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    btOk = new QPushButton("Aceptar", this);
    btCancel = new QPushButton("Cancelar", this);
    // Without this, QDialog would let Enter in the title edit press one of the buttons.
    btOk->setAutoDefault(false);
    btCancel->setAutoDefault(false);
    row->addWidget(btOk);
    row->addWidget(btCancel);
    layout->addLayout(row);
    connect(btOk, &QPushButton::clicked, this, [this] {
        // Stays false unless btOkClick() returns true, so neither a refused input nor an exception
        // in it closes the dialog as accepted.
        bool accepted = false;
        platform::guardSlot([&] { accepted = btOkClick(); });
        if (accepted) done(platform::dialogCode(platform::ModalResult::Ok));
    });
    connect(btCancel, &QPushButton::clicked, this,
            [this] { done(platform::dialogCode(platform::ModalResult::Cancel)); });
    resize(657, 303);
    frmEdit->setTitle(QStringLiteral("Frase"));
    platform::translateWidgetTree(this);
}

bool TFormPhraseEdit::run(report::PhraseDraft& draft) {
    // The draft is changed after acceptance, so a cancelled dialog leaves the caller's title and
    // RTF as they were.
    load(draft);
    if (platform::modalResultOf(exec()) != platform::ModalResult::Ok) return false;
    draft.title = qtText::toStdString(edPhraseTitle->text());
    draft.rtf = frmEdit->saveRtf();
    return true;
}

void TFormPhraseEdit::load(const report::PhraseDraft& draft) {
    edPhraseTitle->setText(qtText::toQString(draft.title));
    frmEdit->setEnabled(true);
    frmEdit->loadRtf(draft.rtf);
    // The format is applied after the RTF is loaded, so that it acts on the caret of the loaded
    // document.
    if (draft.isNew) applyLastFormat(draft.firstNewOfPage);
    // Comes last, so that filling the editor does not count as a change by the user.
    frmEdit->setModified(false);
}

bool TFormPhraseEdit::btOkClick() {
    writeLastFormat();
    if (edPhraseTitle->text().isEmpty()) {
        platform::userPrompt().information(
            platform::translate("Debe ingresar un título a la frase."));
        return false;
    }
    // Nothing is trimmed in either check: a single space passes as a title or as a text.
    if (frmEdit->richEditText->document()->isEmpty()) {
        platform::userPrompt().information(
            platform::translate("Debe ingresar un texto a la frase."));
        return false;
    }
    return true;
}

void TFormPhraseEdit::writeLastFormat() const {
    platform::IniFile ini = registry();
    const int code = frmEdit->alignmentCode();
    // The font is kept as its position in the combo box, not by name, so the number has a meaning
    // only together with that list.
    ini.writeString(kSection, "Font", std::to_string(frmEdit->cbFontName->currentIndex()));
    ini.writeString(kSection, "Size", std::to_string(frmEdit->edFontSize->value()));
    ini.writeString(kSection, "Bold", bit(frmEdit->ActionBold->isChecked()));
    ini.writeString(kSection, "Italic", bit(frmEdit->ActionItalic->isChecked()));
    ini.writeString(kSection, "Underline", bit(frmEdit->ActionUnderline->isChecked()));
    // At most the flag that equals the current alignment code is "1"; a code that matches none of
    // them leaves all three at "0".
    ini.writeString(kSection, "Left", bit(code == TFrameRichEdit::kAlignLeft));
    ini.writeString(kSection, "Right", bit(code == TFrameRichEdit::kAlignRight));
    ini.writeString(kSection, "Center", bit(code == TFrameRichEdit::kAlignCenter));
    ini.writeString(kSection, "Color", std::to_string(colorValue(frmEdit->currentColor)));
}

// A recorded font position of 0 counts as nothing recorded; a position the
// list does not have keeps the font but applies the rest.
void TFormPhraseEdit::applyLastFormat(bool withColour) {
    const platform::IniFile ini = registry();
    const int font = platform::leadingInt(ini.readString(kSection, "Font", "0"));
    // With no font recorded and `withColour` set, the method goes on but applies the colour alone.
    if (font == 0 && !withColour) return;
    QTextCharFormat format;
    format.setForeground(colorOf(platform::leadingInt(ini.readString(kSection, "Color", "0"))));
    if (font != 0) {
        if (font > 0 && font < frmEdit->cbFontName->count())
            format.setFontFamilies({frmEdit->cbFontName->itemText(font)});
        const int size = platform::leadingInt(ini.readString(kSection, "Size", "8"));
        // Qt needs a positive point size, so a recorded size below 1 leaves the size unset.
        if (size >= 1) format.setFontPointSize(size);
        format.setFontWeight(ini.readString(kSection, "Bold", "0") == "1" ? QFont::Bold
                                                                          : QFont::Normal);
        format.setFontItalic(ini.readString(kSection, "Italic", "0") == "1");
        format.setFontUnderline(ini.readString(kSection, "Underline", "0") == "1");
    }
    // Without a selection this changes no existing text; it is the format of what is typed next.
    frmEdit->richEditText->setCurrentCharFormat(format);
}
