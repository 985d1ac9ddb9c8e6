#include "app/pages/TFrameCompressedECGPage.h"

TFrameCompressedECGPage::TFrameCompressedECGPage(QWidget* parent, IStudyPageEvents& events)
    : frame(new TFrameCompressedECG(parent, events.settingsStore())) {
    frame->OnSelectBeat = [&events](QObject*) {
        events.pageEvent(StudyView::compressedEcg, TPageEvent::SelectBeat);
    };
}
