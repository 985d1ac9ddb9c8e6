/*
 * Shows the conclusion editor beside a tree of reusable phrases with a preview. The tree is a
 * picture of the phrase library: edits go to the library, whose changed signal rebuilds the tree
 * through fillTree, and rows refer back to it by group and phrase index. The conclusion moves
 * between the editor and the study's data: showing the page loads it, hiding the page asks about
 * unsaved changes, and saving writes the study to the database. Dragging is taken over by an event
 * filter, so phrases can be dropped into the conclusion or rearranged in the library.
 */
#include "report/TFrameConclusionView.h"

#include <QAction>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <string>
#include <utility>

#include "model/SettingKeys.h"
#include "model/THolterDatabase.h"
#include "model/THolterStudy.h"
#include "platform/files/Folders.h"
#include "platform/qt/guard/SlotGuard.h"
#include "platform/qt/wait/ServedWait.h"
#include "platform/qt/windows/IUserPrompt.h"
#include "platform/qtcore/QtText.h"
#include "platform/text/Translation.h"
#include "report/PhraseLibrary.h"
#include "report/TFrameRichEdit.h"

namespace {

// Each row stores its indices in the library, and a group row stores -1 as its phrase. They hold
// only until the library changes, after which fillTree makes new rows.
constexpr int kGroupRole = Qt::UserRole;
constexpr int kPhraseRole = Qt::UserRole + 1;

// The data and flags are set before the item joins the tree, so they raise no itemChanged.
QTreeWidgetItem* newItem(const std::string& label, int group, int phrase) {
    auto* item = new QTreeWidgetItem({qtText::toQString(label)});
    item->setData(0, kGroupRole, group);
    item->setData(0, kPhraseRole, phrase);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    return item;
}

// No item reads as -1, which the callers treat as nothing selected.
int groupOf(const QTreeWidgetItem* item) { return item ? item->data(0, kGroupRole).toInt() : -1; }
int phraseOf(const QTreeWidgetItem* item) { return item ? item->data(0, kPhraseRole).toInt() : -1; }

// How a failure to show, insert or add a phrase is reported.
platform::ErrorTexts copyErrorTexts() {
    return {platform::translate("Error al copiar texto") + ": ", {}};
}

}  // namespace

TFrameConclusionView::TFrameConclusionView(QWidget* parent, THolterDatabase& database,
                                           report::PhraseEditor editPhrase)
    : QWidget(parent), database(database), phraseEditor(std::move(editPhrase)) {
    // The library is asked for by database folder and application language. Nothing here writes
    // library changes into the tree directly; the changed connection below does it.
    phrases = report::PhraseLibrary::shared(
        platform::databaseFolder(), database.readConfigValue(settingKeys::applicationLanguage));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* right = new QSplitter(Qt::Vertical, this);
    frmConclusionEdit = new TFrameRichEdit(right);
    frmPhraseEdit = new TFrameRichEdit(right);
    right->setChildrenCollapsible(false);
    right->setSizes({400, 145});
    // Builds the tree, so it must come before fillTree, and after both editors, which the tree's
    // handlers use.
    layout->addWidget(buildPhrasePanel());
    layout->addWidget(right, 1);
    frmConclusionEdit->setTitle("Conclusiones");
    frmConclusionEdit->onSave = [this] { frmConclusionEditActionSaveExecute(); };
    // Drag and drop events of a text edit arrive at its viewport, not at the widget itself.
    frmConclusionEdit->richEditText->viewport()->installEventFilter(this);
    frmPhraseEdit->tbPhrase->hide();
    // The preview is for reading only, so its text is disabled and the phrase toolbar hidden.
    frmPhraseEdit->richEditText->setEnabled(false);
    frmPhraseEdit->setTitle(qtText::tr(" Previsualización de la frase"));
    frmPhraseEdit->pnTitle->setMinimumWidth(500);
    setDataButtonDown(true);
    // The callback is tested at the click, so it can be set after construction.
    connect(frmConclusionEdit->ToolButton4, &QToolButton::clicked, this, [this] {
        if (onDataToggled) onDataToggled();
    });
    connect(phrases.get(), &report::PhraseLibrary::changed, this,
            platform::guarded(this, &TFrameConclusionView::fillTree));
    fillTree();
}

// Closing the study window with unsaved changes asks like leaving the page;
// the study is still open while its pages go.
TFrameConclusionView::~TFrameConclusionView() {
    // Must happen here: while the base class is being destroyed, a hide event no longer reaches
    // this class's hideEvent. The editors are child widgets and still exist at this point.
    if (study != nullptr && frmConclusionEdit->isModified())
        platform::guardSlot([this] { FrameExit(); });
}

QWidget* TFrameConclusionView::buildPhrasePanel() {
    auto* panel = new QWidget(this);
    panel->setFixedWidth(185);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* header = new QHBoxLayout;
    header->addWidget(new QLabel("Lista de frases", panel));
    auto* toolbar = new QToolBar(panel);
    // Creates the menu and the move actions, which the lines below put on the toolbar.
    buildActions();
    auto* menuButton = new QToolButton(toolbar);
    menuButton->setText("≡");
    menuButton->setMenu(PopupMenu2);
    menuButton->setPopupMode(QToolButton::InstantPopup);
    toolbar->addWidget(menuButton);
    toolbar->addAction(acNodeMoveDown);
    toolbar->addAction(acNodeMoveUp);
    header->addWidget(toolbar);
    column->addLayout(header);
    tvPhrases = new QTreeWidget(panel);
    tvPhrases->header()->hide();
    tvPhrases->setIndentation(19);
    tvPhrases->setContextMenuPolicy(Qt::CustomContextMenu);
    tvPhrases->setDragEnabled(true);
    tvPhrases->setDragDropMode(QAbstractItemView::DragDrop);
    // Editing starts with a click on the selected row or the edit key. Double click is left out
    // because it inserts the phrase.
    tvPhrases->setEditTriggers(QAbstractItemView::SelectedClicked |
                               QAbstractItemView::EditKeyPressed);
    tvPhrases->viewport()->installEventFilter(this);
    column->addWidget(tvPhrases, 1);
    connect(tvPhrases, &QTreeWidget::currentItemChanged, this, [this] {
        showSelectedPhrase();
        updateActions();
    });
    connect(tvPhrases, &QTreeWidget::itemChanged, this,
            platform::guarded(this, &TFrameConclusionView::renameEdited));
    connect(tvPhrases, &QTreeWidget::itemDoubleClicked, this,
            [this] { platform::guardSlot([this] { insertSelectedPhrase(); }, copyErrorTexts()); });
    // The row under the pointer becomes current before the menu opens, so the actions are already
    // enabled to match. A click on empty space clears the current row and leaves only adding a
    // group.
    connect(tvPhrases, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        tvPhrases->setCurrentItem(tvPhrases->itemAt(at));
        PopupMenu2->popup(tvPhrases->viewport()->mapToGlobal(at));
    });
    return panel;
}

void TFrameConclusionView::buildActions() {
    PopupMenu2 = new QMenu(this);
    // Makes an action whose body runs through guardSlot. The body is captured by value, as it must
    // outlive this method.
    auto guarded = [this](const char* caption, std::function<void()> body) {
        auto* made = new QAction(caption, this);
        connect(made, &QAction::triggered, this, [body] { platform::guardSlot(body); });
        return made;
    };
    acAddNode = guarded("Agregar Grupo", [this] { addGroup(); });
    // Only opens the editor in the row; the new name comes back through itemChanged and
    // renameEdited.
    acEditNode =
        guarded("Renombrar Grupo", [this] { tvPhrases->editItem(tvPhrases->currentItem()); });
    acDelNode = guarded("Eliminar Grupo", [this] { deleteGroup(); });
    acAddItem = guarded("Agregar Frase", [this] { addPhrase(); });
    acEditItem = guarded("Editar Frase", [this] { editPhrase(); });
    // Takes the selection as a valid phrase, relying on updateActions to disable the action
    // otherwise.
    acDelItem = guarded("Eliminar Frase", [this] {
        auto [group, phrase] = selection();
        phrases->removePhrase(group, phrase);
    });
    acNodeMoveDown = guarded("Bajar", [this] { movePhrase(1); });
    acNodeMoveUp = guarded("Subir", [this] { movePhrase(-1); });
    acNodeMoveDown->setIconText("▼");
    acNodeMoveUp->setIconText("▲");
    PopupMenu2->addAction(acAddNode);
    PopupMenu2->addAction(acEditNode);
    PopupMenu2->addAction(acDelNode);
    PopupMenu2->addAction(acAddItem);
    PopupMenu2->addAction(acEditItem);
    PopupMenu2->addAction(acDelItem);
}

// Requires a study. The bare lookup creates an empty conclusion when there is none, and clearing
// the modified mark keeps text typed before from counting as a change to this study. The text
// itself is loaded by loadConclusion.
void TFrameConclusionView::setStudy(THolterStudy* newStudy) {
    study = newStudy;
    study->studyData["conclusion"];
    frmConclusionEdit->setModified(false);
}

// Also serves to discard typed text, since it puts the study's stored conclusion back in the
// editor.
void TFrameConclusionView::loadConclusion() {
    if (study == nullptr) return;
    frmConclusionEdit->loadRtf(study->studyData["conclusion"]);
    frmConclusionEdit->setTitle(qtText::tr("Conclusiones"));
}

// The database keeps the conclusion whole, however long. A save that fails
// leaves the text typed in the editor, still to save, and the study's
// conclusion as it was: the study's own unsaved record (which closing the
// study saves) does not carry a text that leaving the page may still discard.
void TFrameConclusionView::frmConclusionEditActionSaveExecute() {
    if (study == nullptr) return;
    // Copied before the overwrite, so the handler below can put it back; the error is then passed
    // on to the caller.
    std::string saved = study->studyData["conclusion"];
    study->studyData["conclusion"] = frmConclusionEdit->saveRtf();
    try {
        database.saveStudy(study);
    } catch (...) {
        study->studyData["conclusion"] = std::move(saved);
        throw;
    }
}

void TFrameConclusionView::FrameEnter() {
    setDataButtonDown(true);
    loadConclusion();
}

// Moves typed text into the study in memory without writing the database, and answers true only if
// there was some. Clearing the mark keeps FrameExit from asking about it again.
bool TFrameConclusionView::keepTyped() {
    if (study == nullptr || !frmConclusionEdit->isModified()) return false;
    study->studyData["conclusion"] = frmConclusionEdit->saveRtf();
    frmConclusionEdit->setModified(false);
    return true;
}

// The text may have been kept by the program's end while the question was
// up (keepTyped): it is in the study, and there is nothing left to save.
void TFrameConclusionView::FrameExit() {
    if (frmConclusionEdit->isModified()) {
        // Refusing reloads the stored conclusion over the typed one. Accepting tests the mark a
        // second time, because keepTyped may have cleared it meanwhile.
        if (!platform::userPrompt().askToKeep(
                platform::translate("El informe ha sido modificado ¿Desea guardar los cambios?"),
                platform::attention(platform::PromptIcon::None)))
            loadConclusion();
        else if (frmConclusionEdit->isModified())
            frmConclusionEdit->ActionSaveExecute();
    }
    setDataButtonDown(false);
}

// Show events also come when a minimised window is restored. The entered flag lets only the first
// one load the conclusion, as a reload would overwrite what has been typed.
void TFrameConclusionView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (entered) return;
    entered = true;
    FrameEnter();
}

void TFrameConclusionView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A spontaneous hide comes from the window system, for example on minimising, and does not
    // count as leaving the page.
    if (!entered || event->spontaneous()) return;
    // Cleared before the question is asked, so a show event during it counts as a new entry.
    entered = false;
    platform::guardSlot([this] { FrameExit(); });
}

bool TFrameConclusionView::isDataButtonDown() const {
    return frmConclusionEdit->ToolButton4->isChecked();
}

// setChecked does not emit clicked, so setting the button here does not call onDataToggled.
void TFrameConclusionView::setDataButtonDown(bool down) {
    frmConclusionEdit->ToolButton4->setChecked(down);
}

// Gives -1 and -1 for no row, a group with -1 for a group row, and both indices for a phrase.
std::pair<int, int> TFrameConclusionView::selection() const {
    const QTreeWidgetItem* item = tvPhrases->currentItem();
    return {groupOf(item), phraseOf(item)};
}

// A negative phrase selects the group row. An index past the end finds no item and clears the
// current row, as after removing the last phrase of a group.
void TFrameConclusionView::select(int group, int phrase) {
    QTreeWidgetItem* item = tvPhrases->topLevelItem(group);
    if (item != nullptr && phrase >= 0) item = item->child(phrase);
    tvPhrases->setCurrentItem(item);
}

void TFrameConclusionView::fillTree() {
    // The selection is remembered by index, as clear deletes the items. After a removal the same
    // index therefore lands on the row that moved up.
    const auto [group, phrase] = selection();
    // While set, renameEdited ignores itemChanged, so a rebuild is not taken for the user's
    // renaming.
    filling = true;
    tvPhrases->clear();
    const auto& groups = phrases->groups();
    for (int g = 0; g < int(groups.size()); ++g) {
        QTreeWidgetItem* top = newItem(groups[g].label, g, -1);
        for (int p = 0; p < int(groups[g].phrases.size()); ++p)
            top->addChild(newItem(groups[g].phrases[p].title, g, p));
        tvPhrases->addTopLevelItem(top);
    }
    tvPhrases->expandAll();
    filling = false;
    select(group, phrase);
    // Called outright, because select raises no signal when there was no current row before and
    // there is none after.
    updateActions();
}

// Adding a phrase needs a group row, while editing, deleting and the move buttons need a phrase
// row. Groups are moved only by dragging.
void TFrameConclusionView::updateActions() {
    const auto [group, phrase] = selection();
    const bool isGroup = group >= 0 && phrase < 0;
    const bool isPhrase = phrase >= 0;
    acEditNode->setEnabled(isGroup);
    acDelNode->setEnabled(isGroup);
    acAddItem->setEnabled(isGroup);
    acEditItem->setEnabled(isPhrase);
    acDelItem->setEnabled(isPhrase);
    acNodeMoveDown->setEnabled(isPhrase);
    acNodeMoveUp->setEnabled(isPhrase);
}

void TFrameConclusionView::showSelectedPhrase() {
    const auto [group, phrase] = selection();
    frmPhraseEdit->setEnabled(phrase >= 0);
    if (phrase < 0) {
        frmPhraseEdit->richEditText->clear();
        return;
    }
    // The indices are copied into the lambda by name, because structured bindings cannot be
    // captured directly in C++17.
    platform::guardSlot(
        [&, group = group, phrase = phrase] {
            frmPhraseEdit->loadRtf(phrases->groups()[group].phrases[phrase].rtf);
        },
        copyErrorTexts());
}

// The item is the view's while its editor closes: the library (and with it
// the rebuilt tree) changes once the edit is over.
void TFrameConclusionView::renameEdited(QTreeWidgetItem* item) {
    if (filling) return;
    // The values are read now, since the item may be deleted by a rebuild before the deferred
    // change runs.
    const std::string label = qtText::toStdString(item->text(0));
    const int group = groupOf(item);
    const int phrase = phraseOf(item);
    platform::ServedWait::afterWaits(*this, [this, label, group, phrase] {
        platform::guardSlot([&] {
            if (phrase < 0) {
                phrases->renameGroup(group, label);
            } else if (group < int(phrases->groups().size()) &&
                       phrase < int(phrases->groups()[group].phrases.size())) {
                // Starts from a copy of the stored phrase, so only the title changes and its text
                // and image stay.
                report::Phrase renamed = phrases->groups()[group].phrases[phrase];
                renamed.title = label;
                phrases->replacePhrase(group, phrase, renamed);
            }
        });
    });
}

// Reached by double click and by dropping on the editor; a group row inserts nothing.
void TFrameConclusionView::insertSelectedPhrase() {
    const auto [group, phrase] = selection();
    if (phrase < 0) return;
    frmConclusionEdit->insertRtf(phrases->groups()[group].phrases[phrase].rtf);
}

// The group starts with an empty label and goes straight into editing. This needs the changed
// signal to have rebuilt the tree by the time addGroup returns, or the new row would not be found.
void TFrameConclusionView::addGroup() {
    const int group = phrases->addGroup("");
    select(group, -1);
    tvPhrases->editItem(tvPhrases->currentItem());
}

void TFrameConclusionView::deleteGroup() {
    // The index is taken before the question, so the answer applies to the group that was current
    // when it was asked.
    const int group = selection().first;
    if (group < 0) return;
    if (platform::userPrompt().askYesNo(
            platform::translate("Desea eliminar el grupo y sus frases?"),
            platform::attention(platform::PromptIcon::None)))
        phrases->removeGroup(group);
}

void TFrameConclusionView::addPhrase() {
    const int group = selection().first;
    if (group < 0 || !phraseEditor) return;
    report::PhraseDraft draft;
    draft.isNew = true;
    // True only for the first phrase added through this page. The flag is set before the dialog
    // opens, so a cancelled dialog counts too.
    draft.firstNewOfPage = !addDialogPrepared;
    addDialogPrepared = true;
    platform::guardSlot(
        [&] {
            if (!phraseEditor(draft)) return;
            // The phrase is added first, as an argument, and the index it returns is then selected
            // in the rebuilt tree.
            select(group, phrases->addPhrase(group, {draft.title, draft.rtf, 0}));
        },
        copyErrorTexts());
}

void TFrameConclusionView::editPhrase() {
    const auto [group, phrase] = selection();
    if (phrase < 0 || !phraseEditor) return;
    const report::Phrase& stored = phrases->groups()[group].phrases[phrase];
    report::PhraseDraft draft{stored.title, stored.rtf, false};
    platform::guardSlot(
        [&, group = group, phrase = phrase] {
            if (!phraseEditor(draft)) return;
            // The image index is carried over from the stored phrase, because the draft does not
            // hold it.
            phrases->replacePhrase(group, phrase, {draft.title, draft.rtf, stored.imageIndex});
        },
        {platform::translate("Error al guardar frase.") + " ", {}});
    showSelectedPhrase();
}

void TFrameConclusionView::movePhrase(int step) {
    const auto [group, phrase] = selection();
    if (phrase < 0) return;
    const int to = phrase + step;
    // Moving past either end does nothing: in a group of three, moving index 2 down gives 3, which
    // is out of range.
    if (to < 0 || to >= int(phrases->groups()[group].phrases.size())) return;
    phrases->movePhrase(group, phrase, group, to);
    // The rebuild restores the old index, which now belongs to the neighbour, so the moved phrase
    // is selected again.
    select(group, to);
}

// The library keeps two levels: a phrase lands in a group (before the phrase
// it was dropped on, or at the end of the group dropped on), a group before
// the group it was dropped on, or at the end when dropped below the items.
void TFrameConclusionView::dropSelectedOn(QTreeWidgetItem* target) {
    const auto [group, phrase] = selection();
    if (group < 0 || target == tvPhrases->currentItem()) return;
    // Empty space stands for the position after the last group. A drop on a phrase gives the group
    // that holds it.
    const int targetGroup = target ? groupOf(target) : int(phrases->groups().size());
    const int targetPhrase = phraseOf(target);
    if (phrase < 0) {
        // The target index counts the moved group, and once it is taken out, later ones shift down
        // by one. Dropping group 0 on group 2 gives 1, just before the old group 2; dropping it
        // below three groups gives 3 - 1 = 2, the end.
        phrases->moveGroup(group, targetGroup > group ? targetGroup - 1 : targetGroup);
        return;
    }
    if (target == nullptr) return;
    const int before =
        targetPhrase < 0 ? int(phrases->groups()[targetGroup].phrases.size()) : targetPhrase;
    // The same shift applies only within one group: phrase 0 dropped on phrase 2 goes to 1, and
    // dropped on its own group's row, with four phrases, it goes to 3. In another group the index
    // stands as it is.
    const bool sameGroupLater = targetGroup == group && before > phrase;
    phrases->movePhrase(group, phrase, targetGroup, sameGroupLater ? before - 1 : before);
}

// Takes over only the drag events of the two viewports; other events go on to the base class.
bool TFrameConclusionView::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return QWidget::eventFilter(watched, event);
    if (watched == frmConclusionEdit->richEditText->viewport()) return handleEditorDrop(event);
    if (watched == tvPhrases->viewport()) return handleTreeDrop(event);
    return QWidget::eventFilter(watched, event);
}

bool TFrameConclusionView::handleEditorDrop(QEvent* event) {
    // Drag enter and drag move events derive from QDropEvent, so the cast holds for all three
    // types let through.
    auto* drop = static_cast<QDropEvent*>(event);
    // Drags from elsewhere are left to the editor's own handling.
    if (drop->source() != tvPhrases) return false;
    // A copy, because a move would make the tree remove the dragged row when the drag ends.
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    if (event->type() == QEvent::Drop)
        platform::guardSlot([this] { insertSelectedPhrase(); }, copyErrorTexts());
    return true;
}

bool TFrameConclusionView::handleTreeDrop(QEvent* event) {
    auto* drop = static_cast<QDropEvent*>(event);
    if (drop->source() != tvPhrases) return false;
    // The library carries out the move, so the drag reports no action and the view does not remove
    // or move rows itself.
    drop->setDropAction(Qt::IgnoreAction);
    drop->accept();
    if (event->type() == QEvent::Drop) {
        QTreeWidgetItem* target = tvPhrases->itemAt(drop->position().toPoint());
        platform::guardSlot([this, target] { dropSelectedOn(target); });
    }
    // Stops the event here, so the tree widget does not also apply its built-in drop.
    return true;
}
