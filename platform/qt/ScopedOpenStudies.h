#pragma once

#include <functional>

// Whether study windows are open, as the one text that tells the loss of the
// study database folder asks it: their unsaved changes cannot be saved there
// once the program ends. The owner of the main window puts its question in
// place for the window's life; without one, none are open. Scopes nest and
// end in reverse order. UI thread only.
namespace platform {

class ScopedOpenStudies {
public:
    explicit ScopedOpenStudies(std::function<bool()> anyOpen);
    ~ScopedOpenStudies();
    ScopedOpenStudies(const ScopedOpenStudies&) = delete;
    ScopedOpenStudies& operator=(const ScopedOpenStudies&) = delete;

    // The answer of the innermost scope; false outside every scope.
    static bool any();

private:
    std::function<bool()> anyOpen;
    const ScopedOpenStudies* previous;
};

}  // namespace platform
