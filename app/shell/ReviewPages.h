#pragma once

class TStudyPageRegistry;

// Registers every review page built so far with the study window's page
// registry (TStudyPageRegistry.h tells how to add one). Called once at
// start-up, before the first study window opens.
void registerReviewPages(TStudyPageRegistry& registry);
