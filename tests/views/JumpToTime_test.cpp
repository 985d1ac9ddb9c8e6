#include "views/JumpToTime.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/numbers/DateTime.h"
#include "views/RecordingStartValue.h"

namespace {

constexpr double kDay = 86400.0;

double startAt(int hour, int minute) {
    return *platform::encodeDateTime({2024, 1, 5, hour, minute, 0, 0});
}

}  // namespace

TEST(JumpToTimeOfDay, StateMachineTable) {
    struct Case {
        const char* text;
        bool modified;
        double startTime, duration;
        std::optional<double> expected;
    };
    const Case cases[] = {
        {"08:00", true, 0.0, 3600.0, 79200.0},          // before the start: next day
        {"12:30", true, 500.0, 3600.0, 9000.0},         // later the same day
        {"10:00", true, 0.0, 3600.0, 0.0},              // the start itself
        {" 8:00", true, 0.0, 3600.0, 79200.0},          // masked single digit hour
        {"08:00", false, 79200.0, 200000.0, 165600.0},  // unedited, a day more to show
        {"08:00", false, 79200.0, 165600.0, 79200.0},   // unedited, no day more: first again
        {"08:00", false, 79200.0, 165600.1, 165600.0},  // strictly longer than a day beyond
        {"99:99", true, 0.0, 3600.0, std::nullopt},
        {"24:00", true, 0.0, 3600.0, std::nullopt},
        {"12:60", true, 0.0, 3600.0, std::nullopt},
        {":", false, 0.0, 3600.0, std::nullopt},  // empty mask, short recording
        {":", false, 0.0, 2 * kDay, kDay},        // empty mask, long recording
        {"1:", true, 0.0, 3600.0, std::nullopt},  // incomplete
        {"-1:00", true, 0.0, 3600.0, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto got =
            jumpStartTime({c.text, c.modified, c.startTime, c.duration, startAt(10, 0)});
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.text;
        if (got) {
            EXPECT_NEAR(*got, *c.expected, 1e-3) << c.text;
        }
    }
}

TEST(JumpToTimeOfDay, RecordingStartParsesOnlyWholeValidTexts) {
    EXPECT_DOUBLE_EQ(*parseRecordingStart("20240105100000"), startAt(10, 0));
    EXPECT_FALSE(parseRecordingStart("2024010510"));
    EXPECT_FALSE(parseRecordingStart("20241305100000"));
    EXPECT_FALSE(parseRecordingStart("00000000000000"));
}
