/*
 * Signals that a beat was picked without passing its id, which the receiver reads back through
 * selectedBeatId.
 */
#include "app/pages/TFrameClassificationPage.h"

TFrameClassificationPage::TFrameClassificationPage(QWidget* parent, IStudyPageEvents& events)
    : frame(std::make_unique<TFrameClassification>(parent)) {
    frame->OnSelectBeat = [&events](QObject*) {
        events.pageEvent(StudyView::Classification, TPageEvent::SelectBeat);
    };
}
