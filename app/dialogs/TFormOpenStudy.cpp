/*
 * Shows the database's studies in a searchable, sortable list and returns the one chosen. Search,
 * column clicks, the organizer and the rebuild all lead to fillStudyList, which reads the studies
 * again, filters and sorts them, and replaces the rows. No row data is kept outside the tree: the
 * chosen number is read back from the first column. Callers start it with execute, which resets
 * the form before showing it, and take chosenStudyId only after Ok.
 */
#include "app/dialogs/TFormOpenStudy.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "app/dialogs/TStudyDates.h"
#include "model/THolterDatabase.h"
#include "platform/numbers/NumberText.h"
#include "platform/qt/guard/SlotGuard.h"
#include "platform/qt/wait/WaitCursor.h"
#include "platform/qt/windows/IUserPrompt.h"
#include "platform/qt/windows/ModalDialogs.h"
#include "platform/qt/windows/ModalResult.h"
#include "platform/qt/windows/WidgetTranslation.h"
#include "platform/qtcore/QtText.h"
#include "platform/text/Translation.h"

namespace {

// Folds only the letters A to Z, whatever the locale, and leaves other bytes as they are, so
// multi-byte characters stay whole.
std::string lowerAZ(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

int compareFolded(const std::string& a, const std::string& b) {
    const std::string la = lowerAZ(a), lb = lowerAZ(b);
    return la < lb ? -1 : (lb < la ? 1 : 0);
}

std::string stateText(int status) {
    if (status == 1) return platform::translate("Adquirido");
    if (status == 2) return platform::translate("Procesado");
    // An unknown status gives an empty text, which sorts before both named states in ascending
    // order.
    return {};
}

// Negative when `a` goes first under column and direction.
int compareRows(const TFormOpenStudy::Row& a, const TFormOpenStudy::Row& b, int column,
                int direction) {
    switch (column) {
        case 0:
            // The comparison is reversed, so direction 1 puts the highest number first: 12 before
            // 7. Names and states run from A to Z under the same direction.
            return (b.id < a.id ? -1 : (a.id < b.id ? 1 : 0)) * direction;
        case 1:
            return compareFolded(a.surname, b.surname) * direction;
        case 2:
            return compareFolded(a.name, b.name) * direction;
        case 4:
            return compareFolded(a.state, b.state) * direction;
        default:
            // Rows without a date go last in both directions, which is why this result is not
            // multiplied by `direction`; two undated rows count as equal.
            if (!a.date || !b.date) return a.date ? -1 : (b.date ? 1 : 0);
            // As with the numbers, direction 1 puts the latest date first.
            return (*b.date < *a.date ? -1 : (*a.date < *b.date ? 1 : 0)) * direction;
    }
}

}  // namespace

TFormOpenStudy::TFormOpenStudy(THolterDatabase& database, QWidget* parent)
    : QDialog(parent), database(database) {
    buildControls();
    platform::translateWidgetTree(this);
}

void TFormOpenStudy::buildControls() {
    setWindowTitle(QStringLiteral("Abrir estudio"));
    setSizeGripEnabled(true);
    resize(640, 440);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Buscar (apellido o nombre)"), this));
    auto* searchRow = new QHBoxLayout;
    edSearchFilter = new QLineEdit(this);
    // Routes the search box's key presses through eventFilter, which moves the arrow keys on to
    // the list.
    edSearchFilter->installEventFilter(this);
    auto* clear = new QPushButton(QStringLiteral("Ver todos"), this);
    searchRow->addWidget(edSearchFilter);
    searchRow->addWidget(clear);
    layout->addLayout(searchRow);
    listStudies = new QTreeWidget(this);
    listStudies->setRootIsDecorated(false);
    listStudies->setSelectionBehavior(QAbstractItemView::SelectRows);
    // A header that is not clickable sends no sectionClicked, and sorting hangs on that signal.
    // The tree's own sorting stays off, because it would compare the shown texts and put "10"
    // before "9".
    listStudies->header()->setSectionsClickable(true);
    listStudies->setHeaderLabels({QString::fromUtf8("Estudio N°"), QStringLiteral("Apellido"),
                                  QStringLiteral("Nombre"), QStringLiteral("Fecha estudio"),
                                  QStringLiteral("Estado")});
    const int widths[5] = {70, 120, 120, 120, 80};
    for (int i = 0; i < 5; ++i) listStudies->setColumnWidth(i, widths[i]);
    layout->addWidget(listStudies);
    auto* buttons = new QHBoxLayout;
    auto* organizer = new QPushButton(QStringLiteral("Organizador de estudios..."), this);
    auto* rebuild = new QPushButton(QStringLiteral("Restablecer datos"), this);
    btOK = new QPushButton(QStringLiteral("Aceptar"), this);
    // Enter in the search box presses this button, so a search that leaves one study can be opened
    // from the keyboard.
    btOK->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    for (QPushButton* b : {organizer, rebuild}) buttons->addWidget(b);
    buttons->addStretch();
    for (QPushButton* b : {btOK, cancel}) buttons->addWidget(b);
    layout->addLayout(buttons);
    connect(edSearchFilter, &QLineEdit::textChanged, this,
            platform::guarded(this, &TFormOpenStudy::edSearchFilterChange));
    connect(clear, &QPushButton::clicked, this,
            platform::guarded(this, &TFormOpenStudy::btSearchClearClick));
    connect(listStudies->header(), &QHeaderView::sectionClicked, this,
            platform::guarded(this, &TFormOpenStudy::listStudiesColumnClick));
    connect(listStudies, &QTreeWidget::itemSelectionChanged, this,
            platform::guarded(this, &TFormOpenStudy::updateOK));
    // A double click acts as OK, but only while the button itself could be pressed.
    connect(listStudies, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (btOK->isEnabled()) platform::guardSlot([this] { ActionOKExecute(); });
    });
    connect(organizer, &QPushButton::clicked, this,
            platform::guarded(this, &TFormOpenStudy::ActionOrganizerExecute));
    connect(rebuild, &QPushButton::clicked, this,
            platform::guarded(this, &TFormOpenStudy::Button1Click));
    connect(btOK, &QPushButton::clicked, this,
            platform::guarded(this, &TFormOpenStudy::ActionOKExecute));
    connect(cancel, &QPushButton::clicked, this,
            [this] { done(platform::dialogCode(platform::ModalResult::Cancel)); });
}

platform::ModalResult TFormOpenStudy::execute() {
    // Runs before the window is shown, so the list is already filled when it appears.
    FormShow();
    return platform::showModal(*this);
}

void TFormOpenStudy::FormShow() {
    // Signals are blocked because clearing the box would otherwise fill the list through
    // edSearchFilterChange, and the explicit call below would do it a second time.
    edSearchFilter->blockSignals(true);
    edSearchFilter->clear();
    edSearchFilter->blockSignals(false);
    fillStudyList(QString());
    // Clears what an earlier showing left behind. The sort column and direction are not reset and
    // carry over from one showing to the next.
    chosenStudyId = 0;
    setResult(platform::dialogCode(platform::ModalResult::None));
    edSearchFilter->setFocus();
}

bool TFormOpenStudy::matches(const std::string& filter, const std::string& surname,
                             const std::string& name) {
    // `filter` must already be in lower case, as only the names are folded here. It may stand
    // anywhere in either name: "ere" finds "PEREZ".
    return lowerAZ(surname).find(filter) != std::string::npos ||
           lowerAZ(name).find(filter) != std::string::npos;
}

std::vector<TFormOpenStudy::Row> TFormOpenStudy::listedStudies(const std::string& filter) const {
    std::vector<Row> rows;
    THolterDatabase::StudyData study;
    THolterDatabase::PatientData patient;
    // The database hands out studies one at a time through a shared position, so the next one must
    // be fetched even for a skipped row; the loop header does so on `continue`.
    for (bool more = database.getFirstStudy(study); more; more = database.getNextStudy(study)) {
        const bool found = database.findPatient(study.patientId, patient);
        // A study whose patient is not found is listed with "--" when there is no filter and
        // dropped by any search, since it has no name to match. `patient` is read only when found,
        // as it may still hold the previous row's data.
        if (!filter.empty() &&
            !(found && matches(filter, patient.surname.str(), patient.name.str())))
            continue;
        const std::string start = study.studyDateTime.str();
        // The date is kept twice: as text for display and as a value for sorting, so the order
        // does not depend on the date format.
        rows.push_back({study.id, found ? patient.surname.str() : "--",
                        found ? patient.name.str() : "--", TStudyDates::dateTimeText(start),
                        stateText(study.status), TStudyDates::dateTimeOf(start)});
    }
    return rows;
}

void TFormOpenStudy::sortRows(std::vector<Row>& rows, int column, int direction) {
    // Stable, so rows that compare equal keep the order in which the database gave them, not that
    // of an earlier sort.
    std::stable_sort(rows.begin(), rows.end(), [column, direction](const Row& a, const Row& b) {
        return compareRows(a, b, column, direction) < 0;
    });
}

void TFormOpenStudy::fillStudyList(const QString& filter) {
    // Trimmed and lowered as `matches` needs: " Per " searches for "per", and blanks alone list
    // every study.
    const std::string wanted = qtText::toStdString(filter.toLower().trimmed());
    std::vector<Row> rows = listedStudies(wanted);
    sortRows(rows, sortedColumn, sortedDirection);
    // Painting stops while the rows are swapped, so the emptied list is not shown in between.
    listStudies->setUpdatesEnabled(false);
    listStudies->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(rows.size()));
    for (const Row& row : rows)
        items.append(new QTreeWidgetItem(
            {QString::number(row.id), qtText::toQString(row.surname), qtText::toQString(row.name),
             qtText::toQString(row.dateText), qtText::toQString(row.state)}));
    // The tree takes ownership of the items and deletes them at the next clear; no pointer to a
    // row may be kept across a refill.
    listStudies->addTopLevelItems(items);
    listStudies->setUpdatesEnabled(true);
    // The refill drops the selection, so the button is set again here without relying on a
    // selection signal.
    updateOK();
}

void TFormOpenStudy::edSearchFilterChange() {
    fillStudyList(edSearchFilter->text());
    // A single match is selected at once, which enables OK; with several matches the user has to
    // choose.
    if (listStudies->topLevelItemCount() == 1)
        listStudies->setCurrentItem(listStudies->topLevelItem(0));
}

bool TFormOpenStudy::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edSearchFilter && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Down || key == Qt::Key_Up) {
            listStudies->setFocus();
            if (listStudies->topLevelItemCount() > 0)
                listStudies->setCurrentItem(listStudies->topLevelItem(0));
            // The key is used up here: it only enters the list at its first row, and later arrow
            // presses move within the list.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFormOpenStudy::btSearchClearClick() {
    // Blocked for the same reason as in FormShow: the list must be filled once, not twice.
    edSearchFilter->blockSignals(true);
    edSearchFilter->clear();
    edSearchFilter->blockSignals(false);
    fillStudyList(QString());
    listStudies->setFocus();
}

void TFormOpenStudy::updateOK() { btOK->setEnabled(!listStudies->selectedItems().isEmpty()); }

void TFormOpenStudy::ActionOKExecute() {
    const QList<QTreeWidgetItem*> selected = listStudies->selectedItems();
    // Checked here as well as in the button's state, so the call is harmless without a selection.
    if (selected.isEmpty()) return;
    chosenStudyId = selected.first()->text(0).toInt();
    // A study being edited is not opened twice: the dialog stays open for another choice.
    if (database.isStudyOpen(chosenStudyId)) {
        platform::userPrompt().information(
            platform::translate("El estudio seleccionado ya se encuentra abierto en edición"));
        return;
    }
    done(platform::dialogCode(platform::ModalResult::Ok));
}

void TFormOpenStudy::listStudiesColumnClick(int column) {
    // A second click on the same column reverses it, while a new column keeps the current
    // direction: after reversing the numbers, a click on the surname sorts from Z to A.
    if (column == sortedColumn)
        sortedDirection = -sortedDirection;
    else
        sortedColumn = column;
    fillStudyList(edSearchFilter->text());
}

void TFormOpenStudy::ActionOrganizerExecute() {
    // The command is optional. The list is read again afterwards, since the organizer may have
    // changed the studies.
    if (organizerCommand) organizerCommand();
    fillStudyList(edSearchFilter->text());
}

void TFormOpenStudy::Button1Click() {
    platform::WaitCursor cursor;
    listStudies->clear();
    // Paints the empty list at once, because the rebuild runs in this thread and no paint event is
    // handled until it ends.
    listStudies->repaint();
    database.rebuildStudyTable();
    database.rebuildPatientTable();
    // Besides the two tables, this button also resets the default report options.
    database.resetDefaultReportOptions();
    fillStudyList(edSearchFilter->text());
}
