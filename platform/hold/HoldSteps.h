#pragma once

#include <functional>
#include <string_view>

// The steps of taking, keeping and letting go of a hold that tests hold up
// or end a program at (DatabaseHold::onStep names them).
namespace platform::holdSteps {

void onStep(std::function<void(std::string_view step)> hook);
void reach(std::string_view step);

}  // namespace platform::holdSteps
