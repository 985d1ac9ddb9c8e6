#pragma once

#include <string>

class QBoxLayout;
class QDialog;
class QLineEdit;
class QString;
class QPushButton;
class QWidget;

// Pieces every settings dialog shares: the Aceptar/Cancelar row and the
// refusal of a field (a plain box, then the focus and the whole text of the
// field selected so the user can type over it).
namespace dialogParts {

struct OkCancel {
    QPushButton* ok;
    QPushButton* cancel;
};

// Adds a right-aligned "Aceptar" (default) and "Cancelar" row to `layout`.
// Cancelar closes `dialog` with 2; Aceptar is left for the dialog to connect.
OkCancel addOkCancel(QDialog& dialog, QBoxLayout& layout);

// Shows the translation of `msgid` in a plain box and focuses `field`.
void refuseField(QWidget* field, const std::string& msgid);

// Shows `text` (already translated) in a plain box and focuses `field`.
void refuseFieldWithText(QWidget* field, const std::string& text);

// Shows `text` whole in `edit` while typing stays limited to `limit`
// characters: a longer stored value (the settings file is editable) is
// never cut, it only cannot grow.
void setLimitedText(QLineEdit* edit, const QString& text, int limit);

}  // namespace dialogParts
