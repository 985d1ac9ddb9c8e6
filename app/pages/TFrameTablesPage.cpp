#include "app/pages/TFrameTablesPage.h"

TFrameTablesPage::TFrameTablesPage(QWidget* parent, IStudyPageEvents& events)
    : frame(new TFrameTables(parent)) {
    frame->OnSelectTime = [&events](QObject*) {
        events.pageEvent(StudyView::tables, TPageEvent::SelectTime);
    };
}

TFrameTablesPage::~TFrameTablesPage() { delete frame.data(); }
