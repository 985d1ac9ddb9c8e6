/*
 * Gives the registry one factory per review view; a page is built when its factory is called, not
 * at registration. Pages that need just a parent and the events sink go through pageOf, while the
 * four result graphics frames are wrapped by TResultGraphicsStudyPage.
 */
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

// Page must be constructible from the parent and the events sink. The lambda captures nothing, so
// the factory depends on no object's lifetime.
template <class Page>
TStudyPageRegistry::Factory pageOf() {
    return [](QWidget* parent, IStudyPageEvents& events) {
        return std::make_unique<Page>(parent, events);
    };
}

}  // namespace

// Every review page under its view name.
void registerReviewPages(TStudyPageRegistry& registry) {
    registry.add(StudyView::ecg, pageOf<TFrameECGPage>());
    registry.add(StudyView::compressedEcg, pageOf<TFrameCompressedECGPage>());
    registry.add(StudyView::tables, pageOf<TFrameTablesPage>());
    registry.add(StudyView::data, pageOf<TFrameDataPage>());
    registry.add(StudyView::classification, pageOf<TFrameClassificationPage>());
    registry.add(StudyView::average, pageOf<TFrameAveragePage>());
    // The wrapped frames name their view twice, as registry key and as argument to the wrapper;
    // the two must agree.
    registry.add(StudyView::graphics,
                 TResultGraphicsStudyPage::of<TFrameGraphics>(StudyView::graphics));
    registry.add(StudyView::pr, TResultGraphicsStudyPage::of<TFramePR>(StudyView::pr));
    registry.add(StudyView::qt, TResultGraphicsStudyPage::of<TFrameQT>(StudyView::qt));
    registry.add(StudyView::events, pageOf<TFrameEventsPage>());
    registry.add(StudyView::arrhythmia, pageOf<TFrameArrhythmiaPage>());
    registry.add(StudyView::hrv, TResultGraphicsStudyPage::of<TFrameHRV>(StudyView::hrv));
}
