#pragma once

#include <QDialog>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/qt/windows/ModalResult.h"

class QLineEdit;
class QPushButton;
class QTreeWidget;
class THolterDatabase;

// The study chooser: lists the stored studies with patient, date and state,
// filters them by a text in the surname or name, sorts by any column, refuses
// a study already open and hands the chosen number to the caller. Shown with
// execute(); the result is 1 (selectedStudyId() holds the number) or 2.
// The sort column and direction carry over between showings. Database errors
// pass on to the caller. UI thread only.
class TFormOpenStudy : public QDialog {
    Q_OBJECT
public:
    // One listed study; `date` is nullopt when the stored text is no valid date.
    struct Row {
        int id = 0;
        std::string surname, name, dateText, state;
        std::optional<double> date;
    };

    TFormOpenStudy(THolterDatabase& database, QWidget* parent = nullptr);

    // FormShow, then the dialog through platform::showModal.
    platform::ModalResult execute();
    int selectedStudyId() const { return chosenStudyId; }
    // What "Organizador de estudios..." shows (the main window's organizer
    // command); the list is refilled afterwards.
    void setOrganizer(std::function<void()> organizer) { organizerCommand = std::move(organizer); }

    // The rows of the studies the filter keeps, in the study list's order.
    std::vector<Row> listedStudies(const std::string& filter) const;
    // The rows in the order of a column (0 number, 1 surname, 2 name, 3 date,
    // 4 state) and direction (+1, -1): numbers highest first, texts A to Z
    // (A-Z folded), dates latest first, each reversed by -1; unreadable dates
    // always last; equal rows keep their order.
    static void sortRows(std::vector<Row>& rows, int column, int direction);
    // Whether a patient's surname or name holds the filter (lower-cased and
    // trimmed by the caller); names are lower-cased in A-Z only.
    static bool matches(const std::string& filter, const std::string& surname,
                        const std::string& name);

    void fillStudyList(const QString& filter);
    void FormShow();
    void ActionOKExecute();
    void listStudiesColumnClick(int column);
    void Button1Click();
    void btSearchClearClick();
    void ActionOrganizerExecute();

    QLineEdit* searchBox() const { return edSearchFilter; }
    QTreeWidget* list() const { return listStudies; }
    QPushButton* okButton() const { return btOK; }
    int sortColumn() const { return sortedColumn; }
    int sortDirection() const { return sortedDirection; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void edSearchFilterChange();
    void updateOK();

    THolterDatabase& database;
    QLineEdit* edSearchFilter;
    QTreeWidget* listStudies;
    QPushButton* btOK;
    std::function<void()> organizerCommand;
    int chosenStudyId = 0;
    int sortedColumn = 0;
    int sortedDirection = 1;
};
