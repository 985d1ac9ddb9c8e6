/*
 * Keeps one callback for the whole process, which reach runs on the calling thread; with none set,
 * reach does nothing.
 */
#include "platform/hold/HoldSteps.h"

#include <utility>

namespace platform::holdSteps {
namespace {

std::function<void(std::string_view)>& hook() {
    static std::function<void(std::string_view)> set;
    return set;
}

}  // namespace

void onStep(std::function<void(std::string_view step)> step) { hook() = std::move(step); }

void reach(std::string_view step) {
    if (hook()) hook()(step);
}

}  // namespace platform::holdSteps
