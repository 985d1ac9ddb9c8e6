/*
 * Wraps the three report frames as study window pages and registers a factory for each. A page
 * owns its frame and passes calls on to it; the report and conclusion frames reach their dialogs
 * through callbacks, and the conclusion's data toggle travels back out as a page event. The
 * factories hold the database and the dialogs by reference, so both must live as long as a page
 * can be made or used.
 */
#include "app/shell/ReportPages.h"

#include <QScrollBar>

#include "app/dialogs/TFormReportProgress.h"
#include "app/dialogs/TReportDialogs.h"
#include "app/pages/IConclusionPage.h"
#include "app/pages/IReportPreviewPage.h"
#include "app/pages/IReportSummaryPage.h"
#include "app/pages/ITypedWorkPage.h"
#include "app/pages/TStudyPageRegistry.h"
#include "model/THolterStudy.h"
#include "platform/end/UnsavedWork.h"
#include "platform/text/Translation.h"
#include "report/ReportPreview.h"
#include "report/TFrameConclusionView.h"
#include "report/TFrameDataView.h"
#include "report/TFrameReport.h"
#include "storage/TStudyArchive.h"

namespace {

class ReportPage : public TStudyPage, public IReportPreviewPage {
public:
    ReportPage(QWidget* parent, THolterDatabase& database, TReportDialogs& dialogs)
        : frame(std::make_unique<TFrameReport>(parent, database, dialogs.reportMaker(),
                                               dialogs.progress())) {
        // The report data goes through by reference, so a dialog can edit it in place, and the
        // dialog's return value goes straight back to the frame.
        frame->editValues = [&dialogs](THolterReportData& data) {
            return dialogs.editReportValues(data);
        };
        frame->editOptions = [&dialogs](THolterReportData& data, double start) {
            return dialogs.editReportOptions(data, start);
        };
    }
    QWidget* widget() override { return frame.get(); }
    void setStudy(THolterStudy* study) override { frame->setStudy(study); }
    void refreshHeadings() override { frame->refreshHeadings(); }
    void generateReport() override { frame->generateReport(); }
    void saveReport() override { frame->saveReport(); }
    void printReport() override { frame->printReport(); }
    void scrollVertically(int wheelDelta) override {
        QScrollBar* bar = frame->frxPreview1->verticalScrollBar();
        // A positive delta lowers the bar's value and so moves up the page: from 300, a delta of
        // 120 gives 180. setValue clamps to the bar's range, so overshooting either end is
        // harmless.
        bar->setValue(bar->value() - wheelDelta);
    }

private:
    // Owned here although a parent widget is passed to it; if it is that widget's child, the page
    // must be destroyed first, because a Qt parent deletes the children it still has.
    std::unique_ptr<TFrameReport> frame;
};

class ConclusionPage : public TStudyPage, public IConclusionPage, public ITypedWorkPage {
public:
    ConclusionPage(QWidget* parent, IStudyPageEvents& events, THolterDatabase& database,
                   TReportDialogs& dialogs)
        : frame(std::make_unique<TFrameConclusionView>(
              parent, database,
              [&dialogs](report::PhraseDraft& draft) { return dialogs.editPhrase(draft); })) {
        // Stays connected for the frame's lifetime, so the events object must outlive the page.
        frame->onDataToggled = [&events] {
            events.pageEvent(StudyView::Conclusion, TPageEvent::DataToggled);
        };
    }
    QWidget* widget() override { return frame.get(); }
    void setStudy(THolterStudy* shown) override {
        // Kept beside the frame's own copy because keepTyped needs the study's id for the file
        // name.
        study = shown;
        frame->setStudy(shown);
    }
    bool isDataButtonDown() const override { return frame->isDataButtonDown(); }
    void setDataButtonDown(bool down) override { frame->setDataButtonDown(down); }
    // Named by the file the study's save writes it into.
    std::optional<std::string> keepTyped() override {
        // With nothing kept, this returns before study is read; a frame that did keep text
        // therefore implies a study was set.
        if (!frame->keepTyped()) return std::nullopt;
        return platform::unsavedWork::named(platform::translate("la conclusión del informe (%s)"),
                                            TStudyArchive::fileName(study->id, "study"));
    }

private:
    std::unique_ptr<TFrameConclusionView> frame;
    THolterStudy* study = nullptr;
};

class DataViewPage : public TStudyPage, public IReportSummaryPage {
public:
    explicit DataViewPage(QWidget* parent) : frame(std::make_unique<TFrameDataView>(parent)) {}
    QWidget* widget() override { return frame.get(); }
    void setStudy(THolterStudy* study) override { frame->setStudy(study); }
    void updateView() override { frame->updateView(); }

private:
    std::unique_ptr<TFrameDataView> frame;
};

}  // namespace

void registerReportPages(TStudyPageRegistry& registry, THolterDatabase& database,
                         TReportDialogs& dialogs) {
    registry.add(StudyView::Report, [&database, &dialogs](QWidget* parent, IStudyPageEvents&) {
        return std::make_unique<ReportPage>(parent, database, dialogs);
    });
    registry.add(StudyView::Conclusion,
                 [&database, &dialogs](QWidget* parent, IStudyPageEvents& events) {
                     return std::make_unique<ConclusionPage>(parent, events, database, dialogs);
                 });
    registry.add(StudyView::DataView, [](QWidget* parent, IStudyPageEvents&) {
        return std::make_unique<DataViewPage>(parent);
    });
}
