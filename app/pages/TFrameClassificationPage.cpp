#include "app/pages/TFrameClassificationPage.h"

TFrameClassificationPage::TFrameClassificationPage(QWidget* parent, IStudyPageEvents& events)
    : frame(new TFrameClassification(parent)) {
    frame->OnSelectBeat = [&events](QObject*) {
        events.pageEvent(StudyView::classification, TPageEvent::SelectBeat);
    };
}
