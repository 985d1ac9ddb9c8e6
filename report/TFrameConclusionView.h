#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <utility>

#include "report/PhraseDraft.h"

class QAction;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;
class THolterDatabase;
class THolterStudy;
class TFrameRichEdit;

namespace report {
class PhraseLibrary;
}

// The study window's "conclusion" page: the physician's conclusion as rich
// text (the study-data value "conclusion", an RTF document), with the shared
// phrase library as a tree of groups and phrases beside it and the selected
// phrase's preview below. Showing the page loads the conclusion from the
// study; hiding it with unsaved changes asks whether to save them, and so does
// closing the study window (a question that keeps them where nobody can
// answer, IUserPrompt::askToKeep). A phrase is inserted at the conclusion's selection
// by a double click or by dragging it onto the editor. UI thread only.
class TFrameConclusionView : public QWidget {
    Q_OBJECT
public:
    TFrameConclusionView(QWidget* parent, THolterDatabase& database,
                         report::PhraseEditor editPhrase);
    ~TFrameConclusionView() override;

    void setStudy(THolterStudy* study);
    void loadConclusion();
    // Stores the editor's RTF in the study and saves the study; when the
    // save fails, the study's conclusion is put back and the editor keeps
    // the text, modified.
    void frmConclusionEditActionSaveExecute();
    // The program ends with nobody to ask (a signal): what was typed and not
    // saved is stored in the study as the save stores it, without writing
    // the study, which the end then saves; leaving the page asks nothing
    // more. Whether anything was typed.
    bool keepTyped();
    void FrameEnter();
    void FrameExit();

    // "Datos" changed (the study window shows or hides the summary).
    std::function<void()> onDataToggled;
    bool isDataButtonDown() const;
    void setDataButtonDown(bool down);

    // The selected group and phrase (-1 where none).
    std::pair<int, int> selection() const;
    void select(int group, int phrase);
    void insertSelectedPhrase();
    // A drop of the selected node on `target` (null: below the items).
    void dropSelectedOn(QTreeWidgetItem* target);

    report::PhraseLibrary& library() const { return *phrases; }

    TFrameRichEdit* frmConclusionEdit;
    TFrameRichEdit* frmPhraseEdit;
    QTreeWidget* tvPhrases;
    QMenu* PopupMenu2;
    QAction* acAddNode;
    QAction* acEditNode;
    QAction* acDelNode;
    QAction* acAddItem;
    QAction* acEditItem;
    QAction* acDelItem;
    QAction* acNodeMoveDown;
    QAction* acNodeMoveUp;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildPhrasePanel();
    void buildActions();
    void fillTree();
    void updateActions();
    void showSelectedPhrase();
    void renameEdited(QTreeWidgetItem* item);
    void addGroup();
    void deleteGroup();
    void addPhrase();
    void editPhrase();
    void movePhrase(int step);
    bool handleEditorDrop(QEvent* event);
    bool handleTreeDrop(QEvent* event);

    THolterDatabase& database;
    report::PhraseEditor phraseEditor;
    std::shared_ptr<report::PhraseLibrary> phrases;
    THolterStudy* study = nullptr;
    bool filling = false;
    bool entered = false;
    // The page's first "Agregar Frase" presets the recorded colour.
    bool addDialogPrepared = false;
};
