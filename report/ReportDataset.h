#pragma once

#include <functional>

namespace report {

// A user dataset: its records are produced by the owner's handlers. Missing
// handlers make an empty dataset.
struct ReportDataset {
    std::function<void()> first;
    std::function<void()> next;
    std::function<bool()> eof;

    void moveFirst() const {
        if (first) first();
    }
    void moveNext() const {
        if (next) next();
    }
    bool atEnd() const { return !eof || eof(); }
};

}  // namespace report
