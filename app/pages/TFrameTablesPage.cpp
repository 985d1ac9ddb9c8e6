/*
 * Raises SelectTime for a picked row; the time itself stays in the frame until selectedTime reads
 * it.
 */
#include "app/pages/TFrameTablesPage.h"

TFrameTablesPage::TFrameTablesPage(QWidget* parent, IStudyPageEvents& events)
    : frame(std::make_unique<TFrameTables>(parent)) {
    frame->OnSelectTime = [&events](QObject*) {
        events.pageEvent(StudyView::Tables, TPageEvent::SelectTime);
    };
}
