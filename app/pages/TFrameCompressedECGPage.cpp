/*
 * Builds the full-disclosure frame on the window's settings store and reports its beat picks as
 * page events.
 */
#include "app/pages/TFrameCompressedECGPage.h"

TFrameCompressedECGPage::TFrameCompressedECGPage(QWidget* parent, IStudyPageEvents& events)
    : frame(std::make_unique<TFrameCompressedECG>(parent, events.settingsStore())) {
    frame->OnSelectBeat = [&events](QObject*) {
        events.pageEvent(StudyView::CompressedECG, TPageEvent::SelectBeat);
    };
}
