#include "app/shell/ReviewPages.h"

#include "app/pages/TFrameArrhythmiaPage.h"
#include "app/pages/TFrameAveragePage.h"
#include "app/pages/TFrameClassificationPage.h"
#include "app/pages/TFrameCompressedECGPage.h"
#include "app/pages/TFrameDataPage.h"
#include "app/pages/TFrameECGPage.h"
#include "app/pages/TFrameEventsPage.h"
#include "app/pages/TFrameTablesPage.h"
#include "app/pages/TResultGraphicsStudyPage.h"
#include "app/pages/TStudyPageRegistry.h"
#include "views/TFrameGraphics.h"
#include "views/TFrameHRV.h"
#include "views/TFramePR.h"
#include "views/TFrameQT.h"

namespace {

template <class Page>
TStudyPageRegistry::Factory pageOf() {
    return [](QWidget* parent, IStudyPageEvents& events) {
        return std::make_unique<Page>(parent, events);
    };
}

}  // namespace

// Every review page under its view.
void registerReviewPages(TStudyPageRegistry& registry) {
    registry.add(StudyView::ECG, pageOf<TFrameECGPage>());
    registry.add(StudyView::CompressedECG, pageOf<TFrameCompressedECGPage>());
    registry.add(StudyView::Tables, pageOf<TFrameTablesPage>());
    registry.add(StudyView::Data, pageOf<TFrameDataPage>());
    registry.add(StudyView::Classification, pageOf<TFrameClassificationPage>());
    registry.add(StudyView::Average, pageOf<TFrameAveragePage>());
    registry.add(StudyView::Graphics,
                 TResultGraphicsStudyPage::of<TFrameGraphics>(StudyView::Graphics));
    registry.add(StudyView::PR, TResultGraphicsStudyPage::of<TFramePR>(StudyView::PR));
    registry.add(StudyView::QT, TResultGraphicsStudyPage::of<TFrameQT>(StudyView::QT));
    registry.add(StudyView::Events, pageOf<TFrameEventsPage>());
    registry.add(StudyView::Arrhythmia, pageOf<TFrameArrhythmiaPage>());
    registry.add(StudyView::HRV, TResultGraphicsStudyPage::of<TFrameHRV>(StudyView::HRV));
}
