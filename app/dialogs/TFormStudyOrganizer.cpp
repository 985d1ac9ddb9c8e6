/*
 * Shows the studies of the database as a table and runs deletion, archive saving and archive
 * restoring from it. fillStudyList joins each study with its patient, keeps those that match the
 * search text in `rows`, and passes control to showRows, which rebuilds the tree widget from
 * `rows`. Deleting and saving start from the selection, turn back if a chosen study is open, and
 * call the database inside a guard that reports failures. Once a deletion or a restore has been
 * tried, the list is read again under the text still in the search box, whether or not it
 * succeeded.
 */
#include "app/dialogs/TFormStudyOrganizer.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <unordered_map>

#include "app/dialogs/DialogActions.h"
#include "app/dialogs/RecordText.h"
#include "app/dialogs/TArchiveProgress.h"
#include "app/dialogs/WriteFailureText.h"
#include "model/THolterDatabase.h"
#include "platform/Errors.h"
#include "platform/door/WriteOperation.h"
#include "platform/qt/guard/SlotGuard.h"
#include "platform/qt/wait/WaitCursor.h"
#include "platform/qt/windows/IUserPrompt.h"
#include "platform/qt/windows/ModalResult.h"
#include "platform/qt/windows/WidgetTranslation.h"
#include "platform/qtcore/QtText.h"
#include "platform/text/PrintfTemplate.h"
#include "platform/text/Translation.h"
#include "storage/EArchiveEntryError.h"

using qtText::toQString;
using qtText::toStdString;

namespace {

const char* const kArchiveFilter = "Estudios archivados (*.zip)";

// Two translated texts, one per line.
std::string twoLines(const char* first, const char* second) {
    // Each half is looked up on its own, so the translation keys are the two single lines and not
    // the joined text.
    return platform::translate(first) + "\n" + platform::translate(second);
}

// Every patient by number, read in one walk of the patient table.
std::unordered_map<int, THolterDatabase::PatientData> patientsByNumber(THolterDatabase& database) {
    // fillStudyList looks up a patient for each study, so the table is loaded into a hash map once
    // instead of being searched per study. try_emplace keeps the first record if a number came up
    // twice.
    std::unordered_map<int, THolterDatabase::PatientData> patients;
    THolterDatabase::PatientData patient;
    for (bool found = database.getFirstPatient(patient); found;
         found = database.getNextPatient(patient))
        patients.try_emplace(patient.id, patient);
    return patients;
}

// The entry a restore refused, in the interface's language, with the
// archive it comes from.
std::string entryErrorText(const EArchiveEntryError& error, const std::string& archive) {
    // Each problem has its own full sentence, because word order differs between languages and a
    // sentence built from fragments could not be translated. Every pattern takes the same two
    // arguments.
    std::string pattern;
    switch (error.problem()) {
        case EArchiveEntryError::Problem::Missing:
            pattern = platform::translate("El archivo %s no es válido: falta la entrada %s.");
            break;
        case EArchiveEntryError::Problem::NoRecording:
            pattern = platform::translate(
                "El archivo %s no es válido: la entrada %s no tiene grabación.");
            break;
        case EArchiveEntryError::Problem::Corrupt:
            pattern = platform::translate(
                "El archivo %s no es válido: la entrada %s está dañada o no es parte de un "
                "estudio.");
            break;
        case EArchiveEntryError::Problem::TooLarge:
            pattern = platform::translate(
                "El archivo %s no es válido: la entrada %s es más grande de lo que un estudio "
                "puede contener.");
            break;
    }
    // The arguments go in as archive first, entry second, so a new pattern has to name them in
    // that order.
    return fillPrintfTemplate(pattern, {archive, error.entry()});
}

// Builds one table line. The order of the texts has to match the header labels set in the
// constructor, since a header click passes the bare column index on to the sort. The item has no
// parent yet; the tree takes ownership when showRows adds it.
QTreeWidgetItem* itemOf(const StudyListRow& row) {
    auto* item = new QTreeWidgetItem({QString::number(row.id), toQString(row.surname),
                                      toQString(row.name), row.dateText, row.state});
    // The number is also stored as an integer under UserRole, so that code can identify the study
    // without parsing the displayed text.
    item->setData(0, Qt::UserRole, row.id);
    return item;
}

}  // namespace

// The database is kept by reference and must outlive the dialog. Widgets and actions are created
// first, then laid out, then connected; translation comes last so that it meets the complete
// widget tree.
TFormStudyOrganizer::TFormStudyOrganizer(THolterDatabase& database, QWidget* parent)
    : QDialog(parent), database(database) {
    setWindowTitle(QStringLiteral("Organizador de estudios"));
    setSizeGripEnabled(true);
    Label1 = new QLabel(QStringLiteral("Buscar (apellido o nombre)"), this);
    edSearchFilter = new QLineEdit(this);
    // Lets eventFilter see the arrow keys before the line edit handles them.
    edSearchFilter->installEventFilter(this);
    // The box holds what the user types and not interface text, so it is marked before
    // translateWidgetTree runs below.
    platform::keepUntranslated(edSearchFilter);
    btClearSearch = new QPushButton(QStringLiteral("Ver todos"), this);
    listStudies = new QTreeWidget(this);
    listStudies->setRootIsDecorated(false);
    // With uniform heights the view can measure one row and reuse the result, which matters for
    // long lists.
    listStudies->setUniformRowHeights(true);
    listStudies->setSelectionMode(QAbstractItemView::ExtendedSelection);
    listStudies->setSelectionBehavior(QAbstractItemView::SelectRows);
    listStudies->setEditTriggers(QAbstractItemView::NoEditTriggers);
    listStudies->setHeaderLabels({QStringLiteral("Estudio N°"), QStringLiteral("Apellido"),
                                  QStringLiteral("Nombre"), QStringLiteral("Fecha estudio"),
                                  QStringLiteral("Estado")});
    // One width per header label; the loop bound of 5 has to change together with both lists.
    const int widths[] = {70, 120, 120, 140, 80};
    for (int column = 0; column < 5; ++column) listStudies->setColumnWidth(column, widths[column]);
    listStudies->header()->setSectionsClickable(true);
    // Makes a right click emit customContextMenuRequested, which is connected below to open
    // PopupMenu1.
    listStudies->setContextMenuPolicy(Qt::CustomContextMenu);

    ActionClose = dialogActions::guarded("Cerrar", this, [this] { reject(); });
    ActionDelete = dialogActions::guarded("Eliminar", this, [this] { deleteSelected(); });
    ActionArchiveSave =
        dialogActions::guarded("Guardar en archivo...", this, [this] { archiveSave(); });
    ActionArchiveLoad =
        dialogActions::guarded("Recuperar de archivo...", this, [this] { archiveLoad(); });
    PopupMenu1 = new QMenu(this);
    // The menu shows the same action objects the buttons are made from, so updateActions needs to
    // switch only the actions for the menu to follow.
    PopupMenu1->addActions({ActionDelete, ActionArchiveSave, ActionArchiveLoad});

    auto* search = new QHBoxLayout;
    search->addWidget(Label1);
    search->addWidget(edSearchFilter, 1);
    search->addWidget(btClearSearch);
    auto* buttons = new QHBoxLayout;
    btDelete = dialogActions::buttonFor(ActionDelete, this);
    btArchiveSave = dialogActions::buttonFor(ActionArchiveSave, this);
    btArchiveLoad = dialogActions::buttonFor(ActionArchiveLoad, this);
    btClose = dialogActions::buttonFor(ActionClose, this);
    for (QPushButton* button : {btDelete, btArchiveSave, btArchiveLoad}) buttons->addWidget(button);
    buttons->addStretch();
    buttons->addWidget(btClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(search);
    layout->addWidget(listStudies, 1);
    layout->addLayout(buttons);
    resize(620, 420);

    // textEdited is emitted for typing by the user but not for changes made by code. That is why
    // searchClear has to refill the list itself after emptying the box.
    connect(edSearchFilter, &QLineEdit::textEdited, this,
            platform::guarded(this, &TFormStudyOrganizer::searchFilterChanged));
    connect(btClearSearch, &QPushButton::clicked, this,
            platform::guarded(this, &TFormStudyOrganizer::searchClear));
    connect(listStudies->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { listStudiesColumnClick(column); });
    connect(listStudies, &QTreeWidget::itemSelectionChanged, this,
            platform::guarded(this, &TFormStudyOrganizer::updateActions));
    // For a scrolling view the position arrives in viewport coordinates, so the viewport does the
    // mapping to the screen. Mapping from the tree itself would shift the menu by the height of
    // the header.
    connect(listStudies, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        PopupMenu1->popup(listStudies->viewport()->mapToGlobal(at));
    });
    platform::translateWidgetTree(this);
    // Nothing is selected yet, so this starts the dialog with Delete and Save disabled.
    updateActions();
}

// The Close action and the Escape key, which QDialog routes here, both end with the Cancel code.
void TFormStudyOrganizer::reject() { done(platform::dialogCode(platform::ModalResult::Cancel)); }

// The list is read from the database at each show event, so changes made while the dialog was
// hidden appear.
void TFormStudyOrganizer::showEvent(QShowEvent* event) {
    formShow();
    QDialog::showEvent(event);
}

void TFormStudyOrganizer::formShow() {
    fillStudyList({});
    sortColumn = 0;
    sortDirection = 1;
    listStudies->setFocus();
}

void TFormStudyOrganizer::fillStudyList(const QString& filter) {
    // The filter is lowercased by the rules of the default locale and stripped of outer blanks
    // before the comparison: "  GARCÍA " is searched as "garcía". It is done once here, not once
    // per study.
    const std::string folded = toStdString(QLocale().toLower(filter).trimmed());
    const auto patients = patientsByNumber(database);
    rows.clear();
    THolterDatabase::StudyData study;
    for (bool found = database.getFirstStudy(study); found; found = database.getNextStudy(study)) {
        const auto patient = patients.find(study.patientId);
        // A study whose patient number is not in the table is still considered: its row is built
        // with a null patient, and studyMatches is told so through hasPatient.
        const bool hasPatient = patient != patients.end();
        StudyListRow row = StudyListRow::of(study, hasPatient ? &patient->second : nullptr);
        if (studyMatches(row, hasPatient, folded)) rows.push_back(std::move(row));
    }
    sortStudyRows(rows, sortColumn, sortDirection);
    showRows();
}

// The rows as they are ordered now; the selected studies stay selected.
void TFormStudyOrganizer::showRows() {
    const std::vector<int> selected = selectedStudies();
    // Painting is suspended while the tree is emptied and filled, so the user doesn't see it blank
    // or half built. It has to be switched on again before leaving.
    listStudies->setUpdatesEnabled(false);
    // clear deletes the old items, so item pointers obtained before this call are dead afterwards.
    listStudies->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(rows.size()));
    for (const StudyListRow& row : rows) items.append(itemOf(row));
    // Adding all items in one call gives the tree their ownership and avoids a separate model
    // insertion per row.
    listStudies->addTopLevelItems(items);
    for (QTreeWidgetItem* item : items)
        if (std::find(selected.begin(), selected.end(), item->data(0, Qt::UserRole).toInt()) !=
            selected.end())
            item->setSelected(true);
    listStudies->setUpdatesEnabled(true);
    // Delete and Save are matched to the rebuilt list explicitly, without relying on which
    // selection signals the rebuild sent.
    updateActions();
}

// A click on the current sort column reverses the direction; a click on another column changes the
// column and keeps the direction. From column 0 with direction 1, clicking 0 gives (0, -1), and
// clicking 2 after that gives (2, -1). The rows are reordered in memory without reading the
// database.
void TFormStudyOrganizer::listStudiesColumnClick(int column) {
    if (column == sortColumn)
        sortDirection = -sortDirection;
    else
        sortColumn = column;
    sortStudyRows(rows, sortColumn, sortDirection);
    showRows();
}

void TFormStudyOrganizer::searchFilterChanged() {
    fillStudyList(edSearchFilter->text());
    // A single hit is selected at once, which enables Delete and Save through
    // itemSelectionChanged, so the user can act without leaving the keyboard.
    if (listStudies->topLevelItemCount() == 1) listStudies->topLevelItem(0)->setSelected(true);
}

void TFormStudyOrganizer::searchClear() {
    edSearchFilter->clear();
    fillStudyList({});
    listStudies->setFocus();
}

// Up or Down in the search box moves to the first row of the list, so a search can be continued by
// keyboard. Other keys and other objects go on to QDialog.
bool TFormStudyOrganizer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edSearchFilter && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Down || key == Qt::Key_Up) {
            listStudies->setFocus();
            listStudies->clearSelection();
            // With an empty list topLevelItem(0) is null: the focus still moves, but nothing is
            // selected.
            if (QTreeWidgetItem* first = listStudies->topLevelItem(0)) {
                listStudies->setCurrentItem(first);
                first->setSelected(true);
            }
            // Returning true consumes the key, so the line edit doesn't handle it as well.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Runs at each selection change. Restoring and closing need no selected study, so their actions
// are left alone.
void TFormStudyOrganizer::updateActions() {
    const bool selected = !listStudies->selectedItems().isEmpty();
    ActionDelete->setEnabled(selected);
    ActionArchiveSave->setEnabled(selected);
}

// Walks the tree from top to bottom, which yields list order; selectedItems promises no order. The
// position in the tree serves as the index into `rows`. The pointers refer to elements of `rows`,
// so they must not be kept across a refill or a sort.
std::vector<const StudyListRow*> TFormStudyOrganizer::selectedRows() const {
    std::vector<const StudyListRow*> selected;
    for (int i = 0; i < listStudies->topLevelItemCount(); ++i)
        if (listStudies->topLevelItem(i)->isSelected())
            selected.push_back(&rows[static_cast<std::size_t>(i)]);
    return selected;
}

// Returns copies of the numbers, which stay usable after `rows` is refilled, unlike the pointers
// of selectedRows.
std::vector<int> TFormStudyOrganizer::selectedStudies() const {
    std::vector<int> numbers;
    for (const StudyListRow* row : selectedRows()) numbers.push_back(row->id);
    return numbers;
}

// True (after telling the user) when a selected study is open in a study
// window.
bool TFormStudyOrganizer::refuseOpenStudy(const std::string& message) {
    // The first open study is enough to refuse the whole action, so the message appears once
    // however many are open.
    for (int number : selectedStudies()) {
        if (!database.isStudyOpen(number)) continue;
        platform::userPrompt().information(message);
        return true;
    }
    return false;
}

void TFormStudyOrganizer::deleteSelected() {
    // The numbers are taken before any question is asked, and the loop below works on this copy.
    const std::vector<int> numbers = selectedStudies();
    if (numbers.empty()) return;
    if (refuseOpenStudy(twoLines("El estudio seleccionado se encuentra abierto en edición.",
                                 "Antes de eliminarlo debe cerrar la ventana correspondiente.")))
        return;
    if (!platform::userPrompt().askYesNo(
            twoLines("ATENCIÓN: se eliminará el ECG y todos los archivos",
                     "asociados al estudio seleccionado. ¿Desea eliminar este estudio?")))
        return;
    // Counts the deletions that returned without an exception; the failure report below depends on
    // it.
    std::size_t deleted = 0;
    // What the deletions done left for the next start to tidy, told once
    // they are all done.
    std::string left;
    const bool done = writeFailure::guard(
        [&] {
            // The studies' deletions: one operation, one answer.
            const platform::heldFolders::WriteOperation deletion;
            for (int number : numbers) {
                database.deleteStudy(number);
                ++deleted;
                // Asked after each deletion and collected in one text. The separator is added only
                // when something is already there, so "a" and "b" become "a\nb" with no leading
                // line break.
                const std::string leftHere = database.lastDeletionLeftText();
                if (!leftHere.empty()) left += (left.empty() ? "" : "\n") + leftHere;
            }
        },
        [&] {
            // Passed as a callback because the answer depends on how far the loop got. If the
            // second of three deletions throws, `deleted` is 1 and the road is Deletion.
            // UntouchedDeletion needs a failure at the very first study with nothing of it
            // removed.
            return deleted == 0 && !database.lastDeletionRemovedAny()
                       ? writeFailure::Road::UntouchedDeletion
                       : writeFailure::Road::Deletion;
        });
    // Refilled even after a failure, since some of the studies may already be gone.
    fillStudyList(edSearchFilter->text());
    if (done && !left.empty()) platform::userPrompt().information(left);
}

void TFormStudyOrganizer::archiveSave() {
    // These pointers into `rows` stay valid here because nothing in this method refills or sorts
    // the list.
    const std::vector<const StudyListRow*> selected = selectedRows();
    if (selected.empty()) return;
    if (refuseOpenStudy(platform::translate("El estudio seleccionado se encuentra abierto en "
                                            "edición, ciérrelo y vuelva a intentar")))
        return;
    std::vector<std::string> numbers;
    for (const StudyListRow* row : selected) numbers.push_back(std::to_string(row->id));
    platform::FileDialogRequest request;
    request.fileName = toStdString(archiveFileName(selected));
    request.filter = platform::translate(kArchiveFilter);
    request.defaultExtension = "zip";
    // An empty result means the user cancelled the file dialog; nothing is then saved and no
    // message appears.
    if (const auto path = platform::userPrompt().saveFile(request)) {
        const platform::WaitCursor wait;
        // The panel goes before any box is shown.
        const bool saved = platform::guardSlot(
            [&] {
                TArchiveProgress progress(*this,
                                          platform::translate("Guardando estudio en archivo..."));
                database.saveArchive(numbers, *path, &progress);
            },
            {platform::translate("Error al guardar estudio en archivo: "),
             platform::translate("Error no especificado al guardar estudio en archivo"),
             platform::translate("El estudio no se guardó en el archivo.")});
        // A refused save keeps the selection, for the user to try again.
        if (!saved) return;
        platform::userPrompt().information(toStdString(recordText::fill(
            qtText::tr("El estudio se guardó en el archivo %s"), {toQString(*path)})));
    }
    // Reached after a successful save and after a cancelled file dialog. Dropping the selection
    // also disables Delete and Save through updateActions.
    listStudies->clearSelection();
}

void TFormStudyOrganizer::archiveLoad() {
    platform::FileDialogRequest request;
    request.filter = platform::translate(kArchiveFilter);
    request.defaultExtension = "zip";
    const auto path = platform::userPrompt().openFile(request);
    if (!path) return;
    // Set only after the file dialog has closed, so the user chooses the file with the normal
    // cursor.
    const platform::WaitCursor wait;
    int number = 0;
    const bool restored = writeFailure::guardMaking(
        database,
        [&] {
            TArchiveProgress progress(*this, platform::translate("Cargando estudio de archivo..."));
            try {
                number = database.loadArchive(*path, &progress);
            } catch (const EArchiveEntryError& error) {
                // The database's exception carries a problem kind and an entry name. It is turned
                // here, where the path is known, into an exception with a readable translated
                // text, which the guard then reports. Leaving the lambda also destroys the
                // progress panel.
                throw EHolterError(entryErrorText(error, *path));
            }
        },
        writeFailure::Road::Restore,
        {platform::translate("Error al cargar estudio de archivo: "),
         platform::translate("Error no especificado al cargar estudio de archivo")});
    if (restored)
        platform::userPrompt().information(toStdString(recordText::fill(
            qtText::tr("Estudio recuperado con el número %i"), {QString::number(number)})));
    // Runs after failures too. A restored study shows up only if it matches the search text still
    // in force.
    fillStudyList(edSearchFilter->text());
}
