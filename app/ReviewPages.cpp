#include "app/ReviewPages.h"

#include "app/TFrameArrhythmiaPage.h"
#include "app/TFrameCompressedECGPage.h"
#include "app/TFrameECGPage.h"
#include "app/TFrameEventsPage.h"
#include "app/TStudyPageRegistry.h"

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
    registry.add("events", pageOf<TFrameEventsPage>());
    registry.add("arrhythmia", pageOf<TFrameArrhythmiaPage>());
}
