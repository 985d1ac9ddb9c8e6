#pragma once

#include <array>
#include <span>
#include <vector>

// The samples of one window of a time-ordered series, in window order: the
// values after the window's start, then (for a window that wraps past the end
// of the recording) those from the start of the recording on.
struct TNNWindow {
    std::array<std::span<const double>, 2> parts;

    int size() const { return static_cast<int>(parts[0].size() + parts[1].size()); }

    template <class F>
    void forEach(F&& f) const {
        for (const auto& part : parts) {
            for (double v : part) f(v);
        }
    }
};

// A time-ordered series of NN intervals or NN differences (seconds), with the
// window rule of the heart-rate variability measures. Times never decrease.
class TNNSeries {
public:
    // Empties the series; its storage is kept for the next run.
    void clear();
    void add(double time, double value);
    int getCount() const;
    std::span<const double> getTimes() const;
    std::span<const double> getValues() const;

    // First index whose time is later than t; count - 1 when none is, 0 for
    // an empty series.
    static int firstIndexAfter(std::span<const double> times, double t);
    // Last index whose time is earlier than t; 0 when none is.
    static int lastIndexBefore(std::span<const double> times, double t);

    // The samples of the window (from, to), both limits excluded. A window
    // with from > to crosses the recording's starting time of day: the
    // samples after from, then those before to. A window with from == to is
    // empty. Never holds a sample whose time lies outside the window.
    TNNWindow window(double from, double to) const;

private:
    TNNWindow range(int first, int end) const;

    std::vector<double> times;
    std::vector<double> values;
};
