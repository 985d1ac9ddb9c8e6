/*
 * Turns an environment variable into a driver and its matching clock, either on a simulated
 * recorder or on the hardware backend. Simulated recorders live in function statics, because a
 * link only borrows them.
 */
#include "devices/TRecorderLink.h"

#include "devices/TSimulatedDriver.h"
#include "devices/TSimulatedRecorder.h"
#include "devices/TSystemClock.h"

#ifdef RERIDAVO_HAVE_LIBFTDI1
#include "devices/ftdi/TFtdiDriver.h"
#endif

#include <cstdlib>
#include <string_view>

namespace {

constexpr std::string_view kSimulatorPrefix = "sim:";

TSimulatedRecorder& folderRecorder(const std::string& folder) {
    // Built by the first call, so the folder of a later call is ignored. If loading throws, the
    // static stays unset and the next call tries again.
    static const std::unique_ptr<TSimulatedRecorder> recorder = [&folder] {
        auto loaded = TSimulatedRecorder::fromFolder(folder);
        loaded->setLogging(false);
        return loaded;
    }();
    return *recorder;
}

TRecorderLink simulatedLink(TSimulatedRecorder& recorder) {
    return {std::make_unique<TSimulatedDriver>(recorder), &recorder.clock()};
}

TRecorderLink hardwareLink() {
#ifdef RERIDAVO_HAVE_LIBFTDI1
    return {std::make_unique<TFtdiDriver>(), &TSystemClock::instance()};
#else
    static TSimulatedRecorder absent;
    // The static's initializer sets the recorder up once, however many links are asked for.
    static const bool unplugged = [] {
        absent.setPresent(false);
        absent.setLogging(false);
        return true;
    }();
    (void)unplugged;
    return simulatedLink(absent);
#endif
}

}  // namespace

TRecorderLink TRecorderLink::fromEnvironment() {
    const char* choice = std::getenv("RERIDAVO_RECORDER");
    // An unset variable becomes an empty view, since a string_view must not be built from a null
    // pointer.
    const std::string_view value =
        choice == nullptr ? std::string_view{} : std::string_view(choice);
    if (value.starts_with(kSimulatorPrefix))
        return simulatedLink(folderRecorder(std::string(value.substr(kSimulatorPrefix.size()))));
    return hardwareLink();
}
