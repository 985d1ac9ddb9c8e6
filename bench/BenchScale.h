#pragma once

#include <algorithm>
#include <cstdlib>

// Every benchmark measures at its full size unless RERIDAVO_BENCH_SMOKE is
// set in its environment (scripts/test sets it): each case then runs on a
// two-hundredth of its input (48 hours become 14 minutes, 200,000 beats
// 1,000), only to show that the program still runs to its end. The figures
// of such a run mean nothing.
namespace benchScale {

inline bool smokeRun() { return std::getenv("RERIDAVO_BENCH_SMOKE") != nullptr; }

// `full` (hours, frames, beats ...), or a two-hundredth of it, at least 1,
// in a smoke run.
template <class T>
T sized(T full) {
    return smokeRun() ? std::max(T{1}, static_cast<T>(full / 200)) : full;
}

}  // namespace benchScale
