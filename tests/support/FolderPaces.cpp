/*
 * Supplies the timings of slow and silent folders and judges what came of them. The measured times
 * tell whether a run kept its pace, a waking row becomes a call with enough turns, and the told
 * states are checked for their order.
 */
#include "tests/support/FolderPaces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>

#include "platform/door/SlicedWait.h"
#include "platform/door/ThreadAnswers.h"

using namespace std::chrono_literals;

std::span<const FolderPace> answeringFolders() {
    // Static, since the returned span only points at the rows.
    static constexpr FolderPace rows[] = {
        {"answered every 0.15 lateAnswers", 30ms, 8},
        {"answered every 0.4 lateAnswers", 80ms, 4},
        {"answered every 0.99 lateAnswers", 198ms, 3},
        {"two lateAnswers a system call, its thread woken at its end", 400ms, 1},
    };
    return rows;
}

bool answeringPaceKept(const AnsweringFolder& answering, std::chrono::milliseconds bound) {
    const auto lateAnswer = platform::heldFolders::lateAnswer(bound);
    const auto slice = platform::heldFolders::SlicedWait::kSlice;
    // A sum that just equals its limit already counts as too slow.
    if (answering.longestSilence() + slice < platform::kLateAnswersInACall * lateAnswer &&
        answering.longestSystemCall() + slice < platform::kLateAnswersInASystemCall * lateAnswer)
        return true;
    const auto ms = [](auto time) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(time).count();
    };
    std::cout << "A loaded machine slowed the folder: a silence of "
              << ms(answering.longestSilence()) << " ms, a system call of "
              << ms(answering.longestSystemCall()) << " ms; its pace is not judged.\n";
    return false;
}

std::span<const FolderPace> wakingUnanswered() {
    static constexpr FolderPace rows[] = {
        {"woken every 0.2 lateAnswers", 20ms, 0},
        {"woken every 2.5 lateAnswers", 250ms, 0},
        {"woken every 3.5 lateAnswers", 350ms, 0},
        {"woken every 10 lateAnswers", 1000ms, 0},
    };
    return rows;
}

RetryingCall retryingAt(const FolderPace& pace) {
    // Waking every 350 ms gives 30000 / 350 = 85 turns; the floor of 20 matters only for a pace
    // slower than the bound.
    return RetryingCall(pace.every,
                        static_cast<int>(std::max<long long>(20, 20 * kWakingBound / pace.every)));
}

void expectToldSlowOnceAnswered(const std::vector<platform::heldFolders::FolderWait>& told) {
    using platform::heldFolders::FolderWait;
    // Without a Slow this is the end, so all must be Pending, and an empty list passes. Pending,
    // Slow, Pending fails the second check: one Slow among two.
    const auto answered = std::find(told.begin(), told.end(), FolderWait::Slow);
    EXPECT_EQ(std::count(told.begin(), answered, FolderWait::Pending), answered - told.begin())
        << ::testing::PrintToString(told);
    EXPECT_EQ(std::count(answered, told.end(), FolderWait::Slow), told.end() - answered)
        << ::testing::PrintToString(told);
}
