#include "app/shell/ReportPages.h"

#include <QScrollBar>

#include "app/dialogs/TFormReportProgress.h"
#include "app/dialogs/TReportDialogs.h"
#include "app/pages/IConclusionPage.h"
#include "app/pages/IReportPreviewPage.h"
#include "app/pages/IReportSummaryPage.h"
#include "app/pages/TStudyPageRegistry.h"
#include "report/ReportPreview.h"
#include "report/TFrameConclusionView.h"
#include "report/TFrameDataView.h"
#include "report/TFrameReport.h"

namespace {

class ReportPage : public TStudyPage, public IReportPreviewPage {
public:
    ReportPage(QWidget* parent, THolterDatabase& database, TReportDialogs& dialogs)
        : frame(new TFrameReport(parent, database, dialogs.reportMaker(), dialogs.progress())) {
        frame->editValues = [&dialogs](THolterReportData& data) {
            return dialogs.editReportValues(data);
        };
        frame->editOptions = [&dialogs](THolterReportData& data, double start) {
            return dialogs.editReportOptions(data, start);
        };
    }
    QWidget* widget() override { return frame; }
    void setStudy(THolterStudy* study) override { frame->setStudy(study); }
    void refreshHeadings() override { frame->refreshHeadings(); }
    void generateReport() override { frame->generateReport(); }
    void saveReport() override { frame->saveReport(); }
    void printReport() override { frame->printReport(); }
    void scrollVertically(int wheelDelta) override {
        QScrollBar* bar = frame->frxPreview1->verticalScrollBar();
        bar->setValue(bar->value() - wheelDelta);
    }

private:
    TFrameReport* frame;  // owned by the Qt parent
};

class ConclusionPage : public TStudyPage, public IConclusionPage {
public:
    ConclusionPage(QWidget* parent, IStudyPageEvents& events, THolterDatabase& database,
                   TReportDialogs& dialogs)
        : frame(new TFrameConclusionView(parent, database, [&dialogs](report::PhraseDraft& draft) {
              return dialogs.editPhrase(draft);
          })) {
        frame->onDataToggled = [&events] {
            events.pageEvent(StudyView::conclusion, TPageEvent::DataToggled);
        };
    }
    QWidget* widget() override { return frame; }
    void setStudy(THolterStudy* study) override { frame->setStudy(study); }
    bool isDataButtonDown() const override { return frame->isDataButtonDown(); }
    void setDataButtonDown(bool down) override { frame->setDataButtonDown(down); }

private:
    TFrameConclusionView* frame;  // owned by the Qt parent
};

class DataViewPage : public TStudyPage, public IReportSummaryPage {
public:
    explicit DataViewPage(QWidget* parent) : frame(new TFrameDataView(parent)) {}
    QWidget* widget() override { return frame; }
    void setStudy(THolterStudy* study) override { frame->setStudy(study); }
    void updateView() override { frame->updateView(); }

private:
    TFrameDataView* frame;  // owned by the Qt parent
};

}  // namespace

void registerReportPages(TStudyPageRegistry& registry, THolterDatabase& database,
                         TReportDialogs& dialogs) {
    registry.add(StudyView::report, [&database, &dialogs](QWidget* parent, IStudyPageEvents&) {
        return std::make_unique<ReportPage>(parent, database, dialogs);
    });
    registry.add(StudyView::conclusion,
                 [&database, &dialogs](QWidget* parent, IStudyPageEvents& events) {
                     return std::make_unique<ConclusionPage>(parent, events, database, dialogs);
                 });
    registry.add(StudyView::dataView, [](QWidget* parent, IStudyPageEvents&) {
        return std::make_unique<DataViewPage>(parent);
    });
}
