#pragma once

#include <chrono>
#include <filesystem>

#include "platform/door/WriteOperation.h"

// A call meant to return is waited for, however loaded the machine; one
// meant to be abandoned is made in an operation whose bound leaves
// kRoutedWait (BoundLeaving).
inline constexpr std::chrono::milliseconds kRoutedWait{300};
inline constexpr std::chrono::milliseconds kRoutedPatience = std::chrono::minutes(10);

// `folder` held by a holder that confirms at once (only the calls
// themselves may hang, platform/door/HeldCalls.h) and whose bound is
// `answerWait`, and the calling thread routed, for the life of the object;
// the waits the watcher is told of counted. Every read crosses, unless
// `readsFromMemory` holds it as the program does (bytes in memory read
// without crossing where its disk allows: heldFolders::readsFromMemory).
class RoutedHolding {
public:
    explicit RoutedHolding(const std::filesystem::path& folder,
                           std::chrono::milliseconds answerWait = kRoutedPatience,
                           bool readsFromMemory = false);
    ~RoutedHolding();
    RoutedHolding(const RoutedHolding&) = delete;
    RoutedHolding& operator=(const RoutedHolding&) = delete;

    int waits = 0;

private:
    std::filesystem::path folder;
};

// An operation whose bound leaves `left`, for the life of the object.
class BoundLeaving {
public:
    explicit BoundLeaving(std::chrono::milliseconds left = kRoutedWait);

private:
    const platform::heldFolders::WriteOperation operation;
};

// Waits until the calls abandoned have returned, with a limit that only a
// broken test reaches.
bool abandonedCallsReturned();
