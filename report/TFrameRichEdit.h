#pragma once

#include <QColor>
#include <QWidget>
#include <functional>
#include <string>
#include <string_view>

class QAction;
class QComboBox;
class QLabel;
class QSpinBox;
class QTextEdit;
class QToolBar;
class QToolButton;

// A formatting toolbar over a rich-text editor, placed inline by its hosts
// (the conclusion editor, the phrase preview, the phrase dialog). It formats
// the selection (font, size, bold, italic, underline, colour) and the selected
// paragraphs (alignment, bullets), offers the clipboard and undo, follows the
// caret with its toolbar and shows through ActionSave whether the text changed
// since it was last loaded or saved. It stores no text itself: hosts load and
// save RTF, set the title and give saving its meaning (onSave). The frame
// translates nothing itself. UI thread only.
class TFrameRichEdit : public QWidget {
    Q_OBJECT
public:
    // The paragraph alignment codes kept as the alignment actions' tags.
    static constexpr int kAlignLeft = 0;
    static constexpr int kAlignRight = 1;
    static constexpr int kAlignCenter = 2;

    explicit TFrameRichEdit(QWidget* parent = nullptr);

    // Replaces the content with an RTF document (other text reads as plain
    // text) and clears the modified state; the caret goes to the end.
    void loadRtf(std::string_view rtf);
    std::string saveRtf() const;
    // Puts an RTF document in place of the selection (at the caret when none
    // is selected), with its own formatting.
    void insertRtf(std::string_view rtf);
    bool isModified() const;
    void setModified(bool modified);
    void setTitle(const QString& title);
    // The alignment code of the caret's paragraph.
    int alignmentCode() const;

    // What ActionSave does before it clears the modified state; a host's save
    // that throws keeps the text modified. Empty: only the state is cleared.
    std::function<void()> onSave;
    // The colour chooser (tests replace it): the colour picked from `start`,
    // or an invalid colour when the user cancels.
    std::function<QColor(const QColor& start)> chooseColor;

    QLabel* pnTitle;
    QToolBar* tbPhrase;
    QTextEdit* richEditText;
    QComboBox* cbFontName;
    QSpinBox* edFontSize;
    QAction* ActionSave;
    QAction* ActionUndo;
    QAction* ActionCut;
    QAction* ActionCopy;
    QAction* ActionPaste;
    QAction* ActionBold;
    QAction* ActionItalic;
    QAction* ActionUnderline;
    QAction* ActionLeftAlign;
    QAction* ActionCenterAlign;
    QAction* ActionRightAlign;
    QAction* ActionBullets;
    QAction* ActionColor;
    QAction* saveSeparator;    // after the save button
    QAction* dataSeparator;    // before "Datos"
    QToolButton* ToolButton4;  // "Datos": hosts wire it
    QAction* dataButtonAction;
    // The colour dialog's current colour, kept from one use to the next.
    QColor currentColor = Qt::black;

public slots:
    void ActionSaveExecute();

private:
    void buildActions();
    void buildToolbar();
    QAction* action(const char* caption, const char* hint, const char* glyph,
                    bool checkable = false);
    void toggleStyle(QAction* action, int flag);
    void setAlignment(int code);
    void setBullets(bool on);
    void pickColor();
    void selectionChanged();
    void updateActions();

    bool updatingControls = false;
};
