#include "app/ReviewPages.h"

#include "app/TStudyPageRegistry.h"

// One line per page, e.g.
//   registry.add("graphics", TStudyPageRegistry::plain<TFrameGraphics>());
void registerReviewPages(TStudyPageRegistry& /*registry*/) {}
