/*
 * Shows the patients of the database in a table and runs the choose, create, edit and delete
 * commands on the selected row. Each showing reads the table afresh, and so does each completed
 * change. The selection drives the commands: updateActions() switches them with it, and the row's
 * number, kept as an integer in column 0, is what the database calls receive. Creating and editing
 * borrow the patient record dialog passed to the constructor, which must be prepared before it is
 * shown.
 */
#include "app/dialogs/TFormPatientList.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "app/dialogs/DialogActions.h"
#include "app/dialogs/RecordText.h"
#include "app/dialogs/TFormPatientData.h"
#include "model/THolterDatabase.h"
#include "platform/qt/guard/SlotGuard.h"
#include "platform/qt/windows/IUserPrompt.h"
#include "platform/qt/windows/ModalDialogs.h"
#include "platform/qt/windows/ModalResult.h"
#include "platform/qt/windows/WidgetTranslation.h"
#include "platform/qtcore/QtText.h"
#include "platform/text/Translation.h"

using qtText::toQString;
using qtText::toStdString;

namespace {

// Column 0 by number, the others by their text (case of a to z ignored).
int comparePatientRows(const QTreeWidgetItem* a, const QTreeWidgetItem* b, int column) {
    // Numbers are compared as the integers stored with the row, since as texts "10" would come
    // before "9".
    if (column == 0)
        return recordText::compareNumbers(a->data(0, Qt::UserRole).toInt(),
                                          b->data(0, Qt::UserRole).toInt());
    return recordText::compareAsciiNoCase(toStdString(a->text(column)),
                                          toStdString(b->text(column)));
}

}  // namespace

TFormPatientList::TFormPatientList(THolterDatabase& database, TFormPatientData& patientForm,
                                   QWidget* parent)
    : QDialog(parent), database(database), patientForm(patientForm) {
    setWindowTitle(QStringLiteral("Lista de pacientes"));
    listPatients = new QTreeWidget(this);
    listPatients->setRootIsDecorated(false);
    listPatients->setUniformRowHeights(true);
    listPatients->setSelectionBehavior(QAbstractItemView::SelectRows);
    listPatients->setEditTriggers(QAbstractItemView::NoEditTriggers);
    listPatients->setHeaderLabels({QStringLiteral("N°"), QStringLiteral("Apellido"),
                                   QStringLiteral("Nombre"), QStringLiteral("Historia Clínica")});
    listPatients->setColumnWidth(0, 60);
    for (int column = 1; column < 4; ++column) listPatients->setColumnWidth(column, 100);
    listPatients->header()->setSectionsClickable(true);

    // The actions are created before the buttons, connections and the closing updateActions() call
    // that use them.
    ActionOK = dialogActions::guarded("Aceptar", this, [this] { actionOK(); });
    ActionCancel = dialogActions::guarded("Cancelar", this, [this] { reject(); });
    ActionNew = dialogActions::guarded("Nuevo...", this, [this] { actionNew(); });
    ActionEdit = dialogActions::guarded("Modificar...", this, [this] { actionEdit(); });
    ActionDelete = dialogActions::guarded("Eliminar", this, [this] { actionDelete(); });
    Button3 = dialogActions::buttonFor(ActionNew, this);
    Button4 = dialogActions::buttonFor(ActionEdit, this);
    Button5 = dialogActions::buttonFor(ActionDelete, this);
    btOK = dialogActions::buttonFor(ActionOK, this);
    btCancel = dialogActions::buttonFor(ActionCancel, this);
    btOK->setDefault(true);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {Button3, Button4, Button5}) buttons->addWidget(button);
    buttons->addStretch();
    buttons->addWidget(btOK);
    buttons->addWidget(btCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(listPatients, 1);
    layout->addLayout(buttons);
    resize(472, 257);

    connect(listPatients->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { listPatientsColumnClick(column); });
    connect(listPatients, &QTreeWidget::itemSelectionChanged, this,
            platform::guarded(this, &TFormPatientList::updateActions));
    // A double click goes through the action, so it has the same guard as the button and does
    // nothing while the action is disabled.
    connect(listPatients, &QTreeWidget::itemDoubleClicked, ActionOK, &QAction::trigger);
    platform::translateWidgetTree(this);
    // Nothing is selected yet, so accepting, editing and deleting start disabled.
    updateActions();
}

void TFormPatientList::reject() { done(platform::dialogCode(platform::ModalResult::Cancel)); }

void TFormPatientList::showEvent(QShowEvent* event) {
    formShow();
    QDialog::showEvent(event);
}

void TFormPatientList::formShow() {
    fillPatientList();
    listPatients->setFocus();
}

void TFormPatientList::fillPatientList() {
    listPatients->clear();
    QList<QTreeWidgetItem*> items;
    THolterDatabase::PatientData patient;
    // The database walks its patients as a cursor: getFirstPatient() starts it, getNextPatient()
    // moves on, and both fill the same `patient` until one returns false. An empty table gives an
    // empty list.
    for (bool found = database.getFirstPatient(patient); found;
         found = database.getNextPatient(patient)) {
        auto* item = new QTreeWidgetItem({QString::number(patient.id), toQString(patient.surname),
                                          toQString(patient.name), toQString(patient.hospitalID)});
        // The integer copy of the number serves sorting and selectedNumber(), which then need not
        // parse the displayed text.
        item->setData(0, Qt::UserRole, patient.id);
        items.append(item);
    }
    listPatients->addTopLevelItems(items);
    // The new rows arrive unselected, so the commands that need a row are switched off again.
    updateActions();
}

void TFormPatientList::updateActions() {
    const bool selected = !listPatients->selectedItems().isEmpty();
    for (QAction* action : {ActionOK, ActionEdit, ActionDelete}) action->setEnabled(selected);
}

// Gives 0 when no row is selected; the edit and delete handlers check the selection before they
// use the number.
int TFormPatientList::selectedNumber() const {
    const auto selected = listPatients->selectedItems();
    return selected.isEmpty() ? 0 : selected.first()->data(0, Qt::UserRole).toInt();
}

void TFormPatientList::actionOK() {
    const auto selected = listPatients->selectedItems();
    if (selected.isEmpty()) return;
    const QTreeWidgetItem* row = selected.first();
    // The result members are filled before done() ends the dialog, so the caller finds them ready.
    // They are written nowhere else, and a cancelled showing leaves the values of an earlier
    // choice.
    patientId = row->data(0, Qt::UserRole).toInt();
    patientSurname = row->text(1);
    patientName = row->text(2);
    patientHospitalID = row->text(3);
    done(platform::dialogCode(platform::ModalResult::Ok));
}

void TFormPatientList::actionNew() {
    // The record dialog is shared with actionEdit(), so the mode is set before each showing;
    // formShow() reads it to decide between blank and filled edits.
    patientForm.newPatientMode = true;
    if (platform::showModal(patientForm) != platform::ModalResult::Ok) return;
    database.addPatient(patientForm.patientData);
    fillPatientList();
}

void TFormPatientList::actionEdit() {
    if (listPatients->selectedItems().isEmpty()) return;
    patientForm.newPatientMode = false;
    // The record is loaded before the dialog is shown, because its show event copies `patientData`
    // into the edits. Reading it from the database also brings the fields that the list does not
    // display.
    database.findPatient(selectedNumber(), patientForm.patientData);
    if (platform::showModal(patientForm) != platform::ModalResult::Ok) return;
    database.updatePatient(patientForm.patientData);
    fillPatientList();
}

void TFormPatientList::actionDelete() {
    if (listPatients->selectedItems().isEmpty()) return;
    // The number is taken before the question, so the deletion concerns the row that was selected
    // when the command was given.
    const int number = selectedNumber();
    if (!platform::userPrompt().askYesNo(platform::translate(
            "ATENCIÓN: se eliminarán los datos del paciente seleccionado. Sólo se recomienda "
            "hacer esto si el paciente no tiene estudios asociados. ¿Desea eliminar los datos del "
            "paciente?")))
        return;
    database.deletePatient(number);
    fillPatientList();
}

// Always ascending, stable among equal keys.
void TFormPatientList::listPatientsColumnClick(int column) {
    sortColumn = column;
    // Taking an item out of the tree hands its ownership to this list until addTopLevelItems()
    // gives it back. The items themselves are moved, so the numbers stored with them survive the
    // sort.
    QList<QTreeWidgetItem*> items;
    while (listPatients->topLevelItemCount() > 0) items.append(listPatients->takeTopLevelItem(0));
    std::stable_sort(items.begin(), items.end(), [column](const auto* a, const auto* b) {
        // Equal rows must compare as false for a valid ordering. Since the sort is stable,
        // clicking "Nombre" and then "Apellido" lists people of the same surname by name.
        return comparePatientRows(a, b, column) < 0;
    });
    listPatients->addTopLevelItems(items);
}
