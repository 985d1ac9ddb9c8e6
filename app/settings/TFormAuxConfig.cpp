/*
 * Edits a list of texts in a list widget and copies it back to the caller's vector on Aceptar. The
 * form is either browsing or editing, and the enabled state of the text field is what tells the
 * two apart. Handlers change that state first and then call acEditUpdate(), which sets the buttons
 * to match and, when browsing, copies the selected entry into the field. Until Aceptar the changes
 * live in the widget alone.
 */
#include "app/settings/TFormAuxConfig.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/settings/DialogParts.h"
#include "platform/qt/guard/SlotGuard.h"
#include "platform/qt/windows/ModalResult.h"
#include "platform/qt/windows/WidgetTranslation.h"
#include "platform/qtcore/QtText.h"

TFormAuxConfig::TFormAuxConfig(QWidget* parent) : ModalForm(parent) {
    build();
    platform::translateWidgetTree(this);
}

// Title and entries are filled in after the delegated constructor has built and translated the
// form. The address of `list` is kept, so the vector must stay alive until the form is done.
TFormAuxConfig::TFormAuxConfig(QWidget* parent, const std::string& title,
                               std::vector<std::string>& list)
    : TFormAuxConfig(parent) {
    setWindowTitle(qtText::toQString(title));
    lAuxName->setText(qtText::toQString(title));
    for (const std::string& entry : list) lbAuxTable->addItem(qtText::toQString(entry));
    targetList = &list;
}

void TFormAuxConfig::build() {
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    lAuxName = new QLabel(this);
    // The label and the list show the caller's own texts; both are marked here, before the
    // constructor translates the widget tree.
    platform::keepUntranslated(lAuxName);
    lbAuxTable = new QListWidget(this);
    platform::keepUntranslated(lbAuxTable);
    edAuxItem = new QLineEdit(this);
    btAdd = new QPushButton(QStringLiteral("Agregar"), this);
    btEdit = new QPushButton(QStringLiteral("Editar"), this);
    btDelete = new QPushButton(QStringLiteral("Eliminar"), this);
    sbCheck = new QToolButton(this);
    sbCheck->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    sbCancel = new QToolButton(this);
    sbCancel->setIcon(style()->standardIcon(QStyle::SP_DialogDiscardButton));
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setText(QStringLiteral(">"));
    // With an arrow type set and the default icon-only style, the button shows the arrow instead
    // of its text.
    SpeedButton1->setArrowType(Qt::UpArrow);
    SpeedButton2 = new QToolButton(this);
    SpeedButton2->setText(QStringLiteral("<"));
    SpeedButton2->setArrowType(Qt::DownArrow);
    grid->addWidget(lAuxName, 0, 0, 1, 4);
    grid->addWidget(lbAuxTable, 1, 0, 2, 3);
    grid->addWidget(SpeedButton1, 1, 3, Qt::AlignBottom);
    grid->addWidget(SpeedButton2, 2, 3, Qt::AlignTop);
    auto* editRow = new QHBoxLayout;
    editRow->addWidget(edAuxItem, 1);
    editRow->addWidget(sbCheck);
    editRow->addWidget(sbCancel);
    grid->addLayout(editRow, 3, 0, 1, 4);
    grid->addWidget(btAdd, 4, 0);
    grid->addWidget(btEdit, 4, 1);
    grid->addWidget(btDelete, 4, 2);
    layout->addLayout(grid);
    auto buttons = dialogParts::addOkCancel(*this, *layout);
    btOK = buttons.ok;
    btCancel = buttons.cancel;
    btOK->setText(QStringLiteral("&Aceptar"));
    // Starts in browsing state; this has to precede the acEditUpdate() call below, which reads it.
    edAuxItem->setEnabled(false);
    connect(lbAuxTable, &QListWidget::itemClicked, this,
            platform::guarded(this, &TFormAuxConfig::lbAuxTableClick));
    connect(btAdd, &QPushButton::clicked, this, [this] { acEditExecute("acAdd"); });
    connect(btEdit, &QPushButton::clicked, this, [this] { acEditExecute("acEdit"); });
    connect(btDelete, &QPushButton::clicked, this,
            platform::guarded(this, &TFormAuxConfig::btDeleteClick));
    connect(sbCheck, &QToolButton::clicked, this,
            platform::guarded(this, &TFormAuxConfig::sbCheckClick));
    connect(sbCancel, &QToolButton::clicked, this,
            platform::guarded(this, &TFormAuxConfig::sbCancelClick));
    connect(SpeedButton1, &QToolButton::clicked, this, &TFormAuxConfig::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TFormAuxConfig::SpeedButton2Click);
    connect(btOK, &QPushButton::clicked, this, platform::guarded(this, &TFormAuxConfig::btOKClick));
    // Also covers moves by keyboard, which send no itemClicked: while browsing, the field follows
    // the current row.
    connect(lbAuxTable, &QListWidget::currentRowChanged, this,
            platform::guarded(this, &TFormAuxConfig::acEditUpdate));
    acEditUpdate();
}

void TFormAuxConfig::showEvent(QShowEvent* event) {
    ModalForm::showEvent(event);
    if (!event->spontaneous()) FormShow();
}

// Goes by the selection, not the current row. The list keeps its default single selection, so the
// first selected item is the only one.
int TFormAuxConfig::selectedIndex() const {
    auto selected = lbAuxTable->selectedItems();
    return selected.isEmpty() ? -1 : lbAuxTable->row(selected.first());
}

bool TFormAuxConfig::editing() const { return edAuxItem->isEnabled(); }

// Selecting the first row at once means that Aceptar without any click picks that entry; an empty
// list leaves nothing selected.
void TFormAuxConfig::FormShow() {
    if (lbAuxTable->count() > 0) lbAuxTable->setCurrentRow(0);
    lbAuxTable->setFocus();
    acEditUpdate();
}

void TFormAuxConfig::lbAuxTableClick() {
    if (int row = selectedIndex(); row >= 0) edAuxItem->setText(lbAuxTable->item(row)->text());
}

// For "acEdit" the field keeps the text that browsing copied from the selected row, so the user
// starts from the existing entry.
void TFormAuxConfig::acEditExecute(const std::string& action) {
    editMode = action;
    if (action == "acAdd") edAuxItem->clear();
    edAuxItem->setEnabled(true);
    edAuxItem->setFocus();
    acEditUpdate();
}

void TFormAuxConfig::acEditUpdate() {
    bool browsing = !editing();
    btAdd->setEnabled(browsing);
    btEdit->setEnabled(browsing);
    btDelete->setEnabled(browsing);
    sbCheck->setEnabled(!browsing);
    sbCancel->setEnabled(!browsing);
    // This also undoes a cancelled edit, as the selected entry's text replaces what was typed.
    // With no row selected the field stays as it is.
    if (browsing) lbAuxTableClick();
}

// The field is disabled first so that acEditUpdate() finds the form browsing; its text can still
// be read. The target is the row selected now, not when the edit began, and an edit with no
// selected row appends an entry.
void TFormAuxConfig::sbCheckClick() {
    edAuxItem->setEnabled(false);
    int row = selectedIndex();
    if (editMode == "acEdit" && row >= 0)
        lbAuxTable->item(row)->setText(edAuxItem->text());
    else
        lbAuxTable->addItem(edAuxItem->text());
    acEditUpdate();
}

void TFormAuxConfig::sbCancelClick() {
    edAuxItem->setEnabled(false);
    acEditUpdate();
}

void TFormAuxConfig::btDeleteClick() {
    int row = selectedIndex();
    if (row < 0) return;
    // takeItem() hands the item over to the caller, so it must be deleted here.
    delete lbAuxTable->takeItem(row);
    // Nothing stays selected after a deletion, so a second click on the button does nothing until
    // the user picks a row, and Aceptar before that closes with Cancel.
    lbAuxTable->clearSelection();
    lbAuxTable->setCurrentRow(-1);
    acEditUpdate();
}

void TFormAuxConfig::swapWith(int neighbour) {
    int row = selectedIndex();
    // Both tests are needed: with row 0 selected, moving up asks for neighbour -1, while with
    // nothing selected moving down asks for -1 + 1 = 0, which can be a real row.
    if (row < 0 || neighbour < 0 || neighbour >= lbAuxTable->count()) return;
    QString text = lbAuxTable->item(row)->text();
    lbAuxTable->item(row)->setText(lbAuxTable->item(neighbour)->text());
    lbAuxTable->item(neighbour)->setText(text);
    // Brings the field in line with the text now in the selected row, unless an edit is under way.
    acEditUpdate();
}

void TFormAuxConfig::SpeedButton1Click() { swapWith(selectedIndex() - 1); }

void TFormAuxConfig::SpeedButton2Click() { swapWith(selectedIndex() + 1); }

// The vector is rewritten in row order whether or not an entry is selected, so a caller that gets
// Cancel from here still finds its list changed. Without a target list the form just reports the
// selection.
void TFormAuxConfig::btOKClick() {
    if (targetList) {
        targetList->clear();
        for (int row = 0; row < lbAuxTable->count(); ++row)
            targetList->push_back(qtText::toStdString(lbAuxTable->item(row)->text()));
    }
    done(platform::dialogCode(selectedIndex() >= 0 ? platform::ModalResult::Ok
                                                   : platform::ModalResult::Cancel));
}
