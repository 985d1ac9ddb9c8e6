#pragma once

#include <filesystem>
#include <functional>

// Runs `body` in a forked child and returns what it returned (false when it
// threw or the child died). When the suite runs as root (as CI does), the child
// first hands `folder` and everything in it to the unprivileged user "nobody"
// and becomes that user, so file permissions apply as they do for a clinician's
// account. The body reports through its result, not through GoogleTest
// assertions, which a child cannot pass back.
bool runUnprivileged(const std::filesystem::path& folder, const std::function<bool()>& body);
