#pragma once

// A paint of a window under way on the calling thread. No paint waits on a
// folder: a wait cannot be told while a window is painted (its notice is a
// paint too) nor cancelled (nothing the user does is read meanwhile), so a
// picture draws what it has in memory and has what it lacks read before,
// on the road that changed what it shows, where a wait is told and can be
// given up. While one lives, a call the door would make on its thread and
// wait for (HeldCalls.h) is refused at once instead, as a folder that does
// not answer now (heldFolders::refuseUnwaited): the paint draws without it,
// and the operation in force goes on as if it had not been asked. Reads of
// bytes in memory (MemoryReads.h), calls outside held folders and calls of
// other threads are made as ever. Nests.
namespace platform::heldCalls {

class PaintUnderWay {
public:
    PaintUnderWay();
    ~PaintUnderWay();
    PaintUnderWay(const PaintUnderWay&) = delete;
    PaintUnderWay& operator=(const PaintUnderWay&) = delete;

    // Whether a paint is under way on the calling thread.
    static bool now();
};

}  // namespace platform::heldCalls
