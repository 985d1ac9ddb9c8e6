#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

class TBeat;
class TBeatClassification;
class TResult;

// Base of every rhythm and interval analysis. A run, driven by
// THolterAnalyzer, is: classification set, begin(), processBeat() once per
// counted beat in beat-list order, end(). Runs may repeat on the same object;
// begin() starts afresh.
//
// Results: the subclass constructor creates every result it publishes, owns it
// (as a member or unique_ptr member) for the analysis's whole life and enters
// it here with addResult. Result objects are never replaced, so a reader may
// keep a result pointer for the life of the analysis. The map does not own
// them.
class THolterAnalysis {
public:
    // Ordered by plain byte comparison of the names; transparent, so lookups
    // by string_view need no temporary string.
    using ResultMap = std::map<std::string, TResult*, std::less<>>;

    THolterAnalysis() = default;
    THolterAnalysis(const THolterAnalysis&) = delete;
    THolterAnalysis& operator=(const THolterAnalysis&) = delete;
    virtual ~THolterAnalysis();

    // Brings every result and every piece of running state back to empty and
    // sizes the grouped results from getHours().
    virtual void begin() = 0;
    // One counted beat of the run.
    virtual void processBeat(const TBeat& beat) = 0;
    // Completes the results after the last beat.
    virtual void end() = 0;
    // Recording length in whole hours; a negative count is stored as 0.
    virtual void setHours(int hours);
    int getHours() const;

    // The classification of the current run (not owned); set before begin().
    void setClassification(TBeatClassification* classification);
    TBeatClassification* getClassification() const;

    // The result published under `name`, or null; never changes the map.
    TResult* getResult(std::string_view name) const;
    // The same, cast to the class the reader expects; null when the name is
    // not published or the result is of another class.
    template <class T>
    T* getResultAs(std::string_view name) const {
        return dynamic_cast<T*>(getResult(name));
    }
    const ResultMap& getResults() const;

protected:
    // Publishes `result` under `name`; a second result under the same name
    // replaces the first entry.
    void addResult(std::string_view name, TResult* result);

    int hours = 0;
    TBeatClassification* classification = nullptr;

private:
    ResultMap results;
};
