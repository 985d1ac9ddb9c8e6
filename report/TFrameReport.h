#pragma once

#include <QWidget>
#include <functional>
#include <string>

#include "report/ReportGeneration.h"
#include "report/ReportProgressHandlers.h"

class QAction;
class QComboBox;
class QPrinter;
class QToolBar;
class QToolButton;
class THolterDatabase;
class THolterReportData;
class THolterStudy;

namespace report {
class IReportProgress;
class IStudyReportMaker;
class ReportPreview;
}  // namespace report

// The study window's "report" page: generates the study's report (a new one
// at every showing, letterhead change and accepted value or option dialog),
// shows it in a preview with page and zoom navigation, picks the letterhead
// the report is headed with, saves it as PDF, prints it and hands it to the
// mail program. Save, print and mail wait for a shown report; a generation
// never starts inside another; only the newest generation is kept. Its
// shortcuts live only while the page is shown. UI thread only.
class TFrameReport : public QWidget {
    Q_OBJECT
public:
    TFrameReport(QWidget* parent, THolterDatabase& database, report::IStudyReportMaker& maker,
                 report::IReportProgress& progress);

    void setStudy(THolterStudy* study);
    void refreshHeadings();
    void generateReport();
    void saveReport();
    void printReport();
    void sendMail();
    void cbHeadingsChange(int index);
    void ActionEditExecute();
    void ActionOptionsExecute();
    bool hasReport();
    // The proposed PDF name: "<surname> <name> - Informe Ravovu".
    std::string proposedFileName() const;

    // The value editor and the print options dialog: true when accepted.
    std::function<bool(THolterReportData& data)> editValues;
    std::function<bool(THolterReportData& data, double recordingStart)> editOptions;
    // Sets up the printer; false when the user cancels.
    std::function<bool(QPrinter& printer)> choosePrinter;

    report::ReportPreview* frxPreview1;
    QToolBar* ToolBar1;
    QComboBox* cbHeadings;
    QToolButton* ToolButton20;
    QAction* ActionFirst;
    QAction* ActionLast;
    QAction* ActionPrev;
    QAction* ActionNext;
    QAction* ActionZoomIn;
    QAction* ActionZoomOut;
    QAction* ActionOnePage;
    QAction* ActionPageWidth;
    QAction* ActionZoomOriginal;
    QAction* ActionTwoPages;
    QAction* ActionPrint;
    QAction* ActionSave;
    QAction* ActionEdit;
    QAction* ActionOptions;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QAction* action(const char* caption, const char* hint, const char* glyph,
                    std::function<void()> run, QKeySequence shortcut = {});
    void buildActions();
    void buildToolbar();
    void updateOutputActions();
    double recordingStart() const;

    THolterDatabase& database;
    report::IStudyReportMaker& maker;
    report::ReportProgressHandlers progressHandlers;
    report::ReportGeneration generation;
    THolterStudy* study = nullptr;
    bool generating = false;
};
