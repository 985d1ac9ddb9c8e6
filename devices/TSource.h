#pragma once

#include <cstdint>
#include <span>
#include <string>

// A recording read block by block: interleaved signed 8-bit samples, one per
// channel per sampling instant, in channel order. A read may end anywhere, not
// only at the end of an instant; the consumer joins the reads.
//
// Order of use: construct (recorder sources open the device and read its
// header, throwing EHolterError), ask the format and parameters, begin(), then
// read() while hasMoreData(), end(), delete. Reading runs on one thread at a
// time; cancel() alone may come from another thread.
class TSource {
public:
    virtual ~TSource() = default;

    // Positions at the first sample byte and sets the base of the progress.
    virtual void begin() = 0;
    // False once no further byte will come; still true when the next read will
    // turn out to return 0 bytes.
    virtual bool hasMoreData() = 0;
    // Share of the data delivered so far, 0 to 100, truncated.
    virtual int getProgress() = 0;
    // Writes the next bytes to the start of `buffer` and returns their number
    // (0 allowed), or -1 on a read error. The USB source delivers one block of
    // at most 528 bytes, so a buffer holds at least that many.
    virtual int read(std::span<std::uint8_t> buffer) = 0;
    // Ends the reading (the USB recorder stops its transfer).
    virtual void end() = 0;

    virtual int getChannelCount() const = 0;
    virtual int getSamplingRate() const = 0;
    virtual int getBytesPerSample() const = 0;
    virtual int getBitsPerSample() const = 0;
    virtual double getMinValue() const = 0;  // millivolts
    virtual double getMaxValue() const = 0;  // millivolts

    // The recorder's text parameter of that name; empty when there is none.
    virtual std::string getParameter(const std::string& name) const;

    // Safe from any thread: a pending or later read of a device that can block
    // returns -1 at once. File sources never block long and ignore it.
    virtual void cancel();
};
