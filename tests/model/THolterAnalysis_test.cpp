/*
 * Checks the result types that an analysis produces and the lookup by name in THolterAnalysis. The
 * first tests cover the fresh state of results, event equality and the four entries of a channel
 * result. PublishingAnalysis then registers two of its own members, and the last tests look them
 * up by name and type and check the stored hours.
 */
#include "model/THolterAnalysis.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "model/TAvgGroupTrend.h"
#include "model/TChannelResult.h"
#include "model/TEventList.h"
#include "model/TEvento.h"
#include "model/TTrend.h"
#include "model/TValue.h"
#include "model/TValueArray.h"

namespace {

TEST(TResultFamily, FreshResultsAreEmptyWithTheirKind) {
    TValue value(7, "d");
    EXPECT_EQ(value.value, 0.0);
    EXPECT_EQ(value.kind, TResult::kindValue);
    EXPECT_EQ(value.tag, 7);
    EXPECT_EQ(value.description, "d");

    TValueArray array(0, "");
    EXPECT_TRUE(array.values.empty());
    EXPECT_EQ(array.kind, TResult::kindValueArray);

    TEvento event(0, "");
    EXPECT_EQ(event.start, 0.0);
    EXPECT_EQ(event.duration, 0.0);
    EXPECT_EQ(event.value, 0.0);
    EXPECT_EQ(event.kind, TResult::kindEvento);

    TEventList list(0, "");
    EXPECT_TRUE(list.events.empty());
    EXPECT_EQ(list.kind, TResult::kindEventList);
}

// Duration and value are the same for all events made here, so two of them differ only in
// description or start.
TEvento makeEvent(const char* description, double start) {
    TEvento event(0, description);
    event.start = start;
    event.duration = 2.5;
    event.value = 1.25;
    return event;
}

TEST(TEvento, EqualityComparesEveryFieldAndTheDescriptionText) {
    const TEvento listed = makeEvent("pausa", 100.0);
    EXPECT_TRUE(listed == TEvento(listed));
    // Built apart, so the texts live in different storage: equal by content.
    EXPECT_TRUE(listed == makeEvent("pausa", 100.0));
    EXPECT_FALSE(listed == makeEvent("pausa", 100.5));
    EXPECT_FALSE(listed == makeEvent("otra", 100.0));
    // Only the tag differs now, so equality must look at it as well.
    TEvento retagged = listed;
    retagged.tag = 1;
    EXPECT_FALSE(listed == retagged);
}

TEST(TEvento, ListHoldsFullCopiesThatFindTheEventToRemove) {
    TEventList list(0, "");
    list.events.push_back(makeEvent("a", 1.0));
    list.events.push_back(makeEvent("a", 2.0));
    // A copy, so the search has to match by content. Both events are called "a", and only the
    // start, 1.0 against 2.0, tells them apart.
    const TEvento wanted = list.events[1];
    const auto found = std::find(list.events.begin(), list.events.end(), wanted);
    ASSERT_NE(found, list.events.end());
    EXPECT_EQ(found - list.events.begin(), 1);
}

TEST(TChannelResult, AlwaysFourEntriesWithTheContainersTagAndDescription) {
    TChannelResult<TValue> values(3, "qt");
    TChannelResult<TAvgGroupTrend> trends(0, "");
    for (int c = 0; c < 4; ++c) {
        // The container creates its entries itself. The assertion comes first because the next
        // lines dereference the pointer.
        ASSERT_NE(values.channels[c], nullptr);
        EXPECT_EQ(values.channels[c]->tag, 3);
        EXPECT_EQ(values.channels[c]->description, "qt");
        EXPECT_EQ(values.channels[c]->value, 0.0);
        ASSERT_NE(trends.channels[c], nullptr);
        EXPECT_EQ(trends.channels[c]->getCount(), 0);
    }
    // The container has no kind of its own, so code that switches on kind cannot recognise a
    // channel result by it.
    EXPECT_EQ(values.kind, TResult::kindNone);
}

// An analysis that only publishes two results.
class PublishingAnalysis : public THolterAnalysis {
public:
    // Members are constructed before this body runs, so their addresses can be registered. The
    // analysis keeps pointers, not copies, as the lookups below show. "b_TREND" goes first so that
    // the sorted order of the results differs from the order of adding.
    PublishingAnalysis() {
        addResult("b_TREND", &trend);
        addResult("AVG", &average);
    }
    void begin() override {}
    void processBeat(const TBeat&) override {}
    void end() override {}

    TValue average{0, ""};
    TTrend trend{0, ""};
};

TEST(THolterAnalysis, LookupsFindPublishedResultsAndNeverInsert) {
    PublishingAnalysis analysis;
    EXPECT_EQ(analysis.getResult("AVG"), &analysis.average);
    EXPECT_EQ(analysis.getResultAs<TTrend>("b_TREND"), &analysis.trend);
    EXPECT_EQ(analysis.getResult("MISSING"), nullptr);
    EXPECT_EQ(analysis.getResult(""), nullptr);
    EXPECT_EQ(analysis.getResultAs<TTrend>("AVG"), nullptr);  // a value, not a trend
    EXPECT_EQ(analysis.getResultAs<TValue>("NOPE"), nullptr);
    // Three unknown names were asked for above; a lookup that used operator[] of a map would have
    // added an entry for each.
    ASSERT_EQ(analysis.getResults().size(), 2u);
    EXPECT_EQ(analysis.getResults().begin()->first, "AVG");  // byte order: 'A' < 'b'
}

TEST(THolterAnalysis, StoresHoursAndClassification) {
    PublishingAnalysis analysis;
    // No classification is set until an analyzer hands one over.
    EXPECT_EQ(analysis.getClassification(), nullptr);
    analysis.setHours(25);
    EXPECT_EQ(analysis.getHours(), 25);
    // Negative hours become 0, while 25 above is kept, so a day is not the upper limit.
    analysis.setHours(-3);
    EXPECT_EQ(analysis.getHours(), 0);
}

}  // namespace
