#pragma once

#include <cstddef>
#include <istream>
#include <vector>

class TSignal;

// The frames of a raw recording of interleaved signed 8-bit samples, read as
// they come (a recording through a pipe waits for more until it ends). Its
// first frame is read as it is opened, so that a recording without a single
// sample is told before anything is made of it.
class TRawSamples {
public:
    TRawSamples(std::istream& raw, int channels);

    // Whether the recording ended before its first whole frame.
    bool empty() const { return held == 0; }
    // Whether reading the first frame failed, rather than met the end.
    bool unreadable() const { return failed; }

    // Appends every whole frame to `signal`, in blocks so that a long
    // recording never sits in memory whole; a part of a frame at the end is
    // left out.
    void appendTo(TSignal& signal);

private:
    std::istream& raw;
    int channels;
    // The block being read; the first frame waits at its start.
    std::vector<char> block;
    std::size_t held = 0;
    bool failed = false;
};
