/*
 * Answers which changes are unsaved by asking the scope made last; each scope remembers its
 * predecessor, so only destruction in reverse order keeps `current` pointing at a live one.
 */
#include "platform/qt/loss/ScopedOpenStudies.h"

#include <utility>

namespace platform {
namespace {

const ScopedOpenStudies* current = nullptr;

}  // namespace

ScopedOpenStudies::ScopedOpenStudies(std::function<std::vector<std::string>()> unsavedChanges)
    : unsavedChanges(std::move(unsavedChanges)), previous(current) {
    current = this;
}

ScopedOpenStudies::~ScopedOpenStudies() { current = previous; }

std::vector<std::string> ScopedOpenStudies::unsaved() {
    if (current == nullptr) return {};
    return current->unsavedChanges();
}

}  // namespace platform
