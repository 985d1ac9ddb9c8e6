/*
 * Runs the acquisition loop on the worker: begin the source, read a block, hand it over, and
 * repeat until the data runs out or an interruption is requested. Errors end up as text, and the
 * end is then offered through the same hand-off.
 */
#include "app/dialogs/TAcquireThread.h"

#include <algorithm>
#include <exception>
#include <span>
#include <vector>

#include "devices/TSource.h"
#include "platform/Errors.h"
#include "platform/qt/wait/ServedWait.h"

TAcquireThread::TAcquireThread(std::shared_ptr<TSource> source, ErrorTexts texts,
                               platform::WorkerHandOff::Door handOff, Calls calls)
    : source(std::move(source)),
      texts(std::move(texts)),
      handOff(std::move(handOff)),
      calls(std::move(calls)) {}

// The members are used by run until it returns, so they may not be destroyed earlier.
TAcquireThread::~TAcquireThread() { wait(); }

void TAcquireThread::abandon() {
    // Set before the cancel, so that a read woken by it already finds the flag.
    abandoned = true;
    requestInterruption();
    source->cancel();
}

void TAcquireThread::run() {
    std::vector<unsigned char> buffer(kBufferSize);
    finished = false;
    errorText.clear();
    try {
        readAll(buffer.data());
    } catch (const std::exception& error) {
        errorText = error.what();
        finished = false;
    } catch (...) {
        errorText = texts.unspecified;
        finished = false;
    }
    // Its end taken, the worker is its taker's to delete; dropped, the
    // worker is deleted on the window's thread, never inside a wait there
    // (its deletion waits for the last steps of this run).
    if (!handOff.call(calls.ended))
        platform::ServedWait::afterWaits(*this, [this] { delete this; });
}

bool TAcquireThread::keepsReading() { return !isInterruptionRequested() && source->hasMoreData(); }

void TAcquireThread::readAll(unsigned char* buffer) {
    source->begin();
    while (keepsReading()) {
        std::fill_n(buffer, kBufferSize, 0);
        const int count = source->read(std::span<std::uint8_t>(buffer, kBufferSize));
        // Tested before the count, so a cancelled read is not reported as a read error.
        if (abandoned) return;
        if (count < 0) throw EHolterError(texts.readError);
        const int progress = source->getProgress();
        const auto* bytes = reinterpret_cast<const signed char*>(buffer);
        // The call waits for the block to be handled, which lets the next pass reuse the buffer.
        handOff.call([this, bytes, count, progress] { calls.block(bytes, count, progress); });
    }
    if (abandoned) return;
    // Judged by the source, so a stop requested after the last block still counts as finished.
    finished = !source->hasMoreData();
    source->end();
}
