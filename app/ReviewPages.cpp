#include "app/ReviewPages.h"

#include "app/TFrameCompressedECGPage.h"
#include "app/TFrameECGPage.h"
#include "app/TFrameTablesPage.h"
#include "app/TResultGraphicsStudyPage.h"
#include "app/TStudyPageRegistry.h"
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

// One line per page, e.g.
//   registry.add("graphics", TStudyPageRegistry::plain<TFrameGraphics>());
void registerReviewPages(TStudyPageRegistry& registry) {
    registry.add("ecg", pageOf<TFrameECGPage>());
    registry.add("compressedEcg", pageOf<TFrameCompressedECGPage>());
    registry.add("tables", pageOf<TFrameTablesPage>());
    registry.add("graphics", TResultGraphicsStudyPage::of<TFrameGraphics>("graphics"));
    registry.add("pr", TResultGraphicsStudyPage::of<TFramePR>("pr"));
    registry.add("qt", TResultGraphicsStudyPage::of<TFrameQT>("qt"));
    registry.add("hrv", TResultGraphicsStudyPage::of<TFrameHRV>("hrv"));
}
