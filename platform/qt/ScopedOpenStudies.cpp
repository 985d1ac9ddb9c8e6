/*
 * Nested scopes form a stack linked through the objects themselves: each saves the one it replaces
 * and puts it back when destroyed.
 */
#include "platform/qt/ScopedOpenStudies.h"

#include <utility>

namespace platform {
namespace {

const ScopedOpenStudies* current = nullptr;

}  // namespace

ScopedOpenStudies::ScopedOpenStudies(std::function<bool()> anyOpen)
    : anyOpen(std::move(anyOpen)), previous(current) {
    current = this;
}

ScopedOpenStudies::~ScopedOpenStudies() { current = previous; }

bool ScopedOpenStudies::any() { return current != nullptr && current->anyOpen(); }

}  // namespace platform
