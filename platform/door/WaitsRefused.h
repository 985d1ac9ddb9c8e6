#pragma once

// A moment on the calling thread in which no wait on a folder could be told
// or cancelled: a window's paint (a wait's notice is a paint too, and
// nothing the user does is read meanwhile), or the telling of a wait
// itself. No paint waits on a folder: a picture draws what it has in
// memory and has what it lacks read before, on the road that changed what
// it shows, where a wait is told and can be given up. While one lives, a
// call the door would make on its thread and wait for (HeldCalls.h) is
// refused at once instead, as a folder that does not answer now
// (heldFolders::refuseUnwaited): the paint draws without it, and the
// operation in force goes on as if it had not been asked. Reads of bytes in
// memory (MemoryReads.h), calls outside held folders and calls of other
// threads are made as ever. Nests.
namespace platform::heldCalls {

class WaitsRefused {
public:
    WaitsRefused();
    ~WaitsRefused();
    WaitsRefused(const WaitsRefused&) = delete;
    WaitsRefused& operator=(const WaitsRefused&) = delete;

    // Whether waits are refused on the calling thread now.
    static bool now();
};

}  // namespace platform::heldCalls
