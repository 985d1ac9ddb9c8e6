#pragma once

#include "app/dialogs/ModalForm.h"
#include "report/PhraseDraft.h"

class QLineEdit;
class QPushButton;
class TFrameRichEdit;

// "Frase predefinida": one phrase's title and rich text. "Aceptar" refuses an
// empty title, then an empty text; on every press it records the formatting
// at the caret (nine values under the registry section "FormPhraseEdit"),
// which a new phrase then starts with. It never stores the phrase: run()
// hands it back.
class TFormPhraseEdit : public ModalForm {
    Q_OBJECT
public:
    static constexpr const char* kRegistryKey = "Software\\Ravudu\\Reridavo Zuvoru 3";
    static constexpr const char* kSection = "FormPhraseEdit";

    explicit TFormPhraseEdit(QWidget* parent = nullptr);

    // Loads the draft, runs the dialog modally and, when accepted, puts the
    // title and the RTF back into it.
    bool run(report::PhraseDraft& draft);
    // Shows `draft` in the controls (a new one with the recorded formatting).
    void load(const report::PhraseDraft& draft);
    // The "Aceptar" press: records the formatting, then true when the title
    // and the text are given (the dialog may close with 1).
    bool btOkClick();
    void writeLastFormat() const;
    // The recorded formatting at the caret; with `withColour` the recorded
    // colour also when no font was recorded.
    void applyLastFormat(bool withColour);

    QLineEdit* edPhraseTitle;
    TFrameRichEdit* frmEdit;
    QPushButton* btOk;
    QPushButton* btCancel;
};
