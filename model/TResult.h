#pragma once

#include <string>
#include <string_view>

// Base of every named result an analysis publishes. Results are plain data:
// analyses write the public fields directly and readers cast a looked-up
// result to the class they know it to have. Nothing reads tag or kind; they
// are kept because stored layouts and older readers carry them.
class TResult {
public:
    // Kind codes of the concrete classes; the trends and every group trend
    // share kindTrend, a per-channel container carries kindNone.
    static constexpr int kindNone = -1;
    static constexpr int kindValue = 0;
    static constexpr int kindValueArray = 1;
    static constexpr int kindEvento = 2;
    static constexpr int kindEventList = 3;
    static constexpr int kindTrend = 4;

    TResult(int tag, std::string_view description);
    virtual ~TResult() = default;

    int tag;
    int kind = kindNone;
    std::string description;

protected:
    TResult(int tag, std::string_view description, int kind);
};
