/*
 * Binds view names to factories, so that a study window can create its pages by name without
 * knowing their classes. Registering builds no page; a factory makes a new one each time it is
 * called.
 */
#include "app/ReviewPages.h"

#include "app/TFrameArrhythmiaPage.h"
#include "app/TFrameAveragePage.h"
#include "app/TFrameClassificationPage.h"
#include "app/TFrameCompressedECGPage.h"
#include "app/TFrameDataPage.h"
#include "app/TFrameECGPage.h"
#include "app/TFrameEventsPage.h"
#include "app/TFrameTablesPage.h"
#include "app/TResultGraphicsStudyPage.h"
#include "app/TStudyPageRegistry.h"
#include "views/TFrameGraphics.h"
#include "views/TFrameHRV.h"
#include "views/TFramePR.h"
#include "views/TFrameQT.h"

namespace {

// Serves the pages that take the parent and the event receiver in their own constructor. The
// lambda captures nothing, so one factory can serve several study windows.
template <class Page>
TStudyPageRegistry::Factory pageOf() {
    return [](QWidget* parent, IStudyPageEvents& events) {
        return std::make_unique<Page>(parent, events);
    };
}

}  // namespace

// Every review page under its view name.
void registerReviewPages(TStudyPageRegistry& registry) {
    registry.add("ecg", pageOf<TFrameECGPage>());
    registry.add("compressedEcg", pageOf<TFrameCompressedECGPage>());
    registry.add("tables", pageOf<TFrameTablesPage>());
    registry.add("data", pageOf<TFrameDataPage>());
    registry.add("classification", pageOf<TFrameClassificationPage>());
    registry.add("average", pageOf<TFrameAveragePage>());
    // These frames are wrapped in an adapter that raises their SelectTime event. The name is given
    // twice because the event carries it: if the two differed, the window would ask the wrong page
    // for the selected time.
    registry.add("graphics", TResultGraphicsStudyPage::of<TFrameGraphics>("graphics"));
    registry.add("pr", TResultGraphicsStudyPage::of<TFramePR>("pr"));
    registry.add("qt", TResultGraphicsStudyPage::of<TFrameQT>("qt"));
    registry.add("events", pageOf<TFrameEventsPage>());
    registry.add("arrhythmia", pageOf<TFrameArrhythmiaPage>());
    registry.add("hrv", TResultGraphicsStudyPage::of<TFrameHRV>("hrv"));
}
