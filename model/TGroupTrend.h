#pragma once

#include <cstdint>
#include <vector>

#include "model/TTrend.h"

// A trend cut into equal intervals (groups); each group holds one statistic
// of the values added with a time inside it. Group i covers the times from
// i x interval up to (i + 1) x interval; as a trend, point i is (start of
// group i, statistic of group i). The base trend's own points stay empty.
class TGroupTrend : public TTrend {
public:
    TGroupTrend(int tag, std::string_view description);

    // Empties every group; interval and group count stay.
    void clear() override;
    // Sends the value to group trunc(time / interval); a value whose group
    // does not exist (negative, at or past the count, or a time that is not
    // a number) is dropped. A time just below 0 truncates to group 0.
    void add(double time, double value) override;
    int getCount() const override;
    // index x interval for any index, existing group or not.
    double getTime(int index) const override;
    // The group's statistic; 0.0 when index is not a group.
    double getValue(int index) const override;
    // Overwrites the reported statistic only (not the group's running state,
    // so the next value added to that group recomputes it); ignored when
    // index is not a group.
    void setValue(int index, double value) override;

    // Sets the interval (s) and the group count, then empties every group.
    void setup(double interval, std::uint32_t groupCount);
    double getInterval() const;

protected:
    // Sizes the statistic's own per-group state to groups.size() and empties
    // it; called after every group value was set to 0.0. Statistics without
    // state of their own keep this default.
    virtual void resetGroups();
    // Adds one value to group g (always an existing group) and updates groups[g].
    virtual void accumulate(std::size_t g, double value) = 0;

    // The reported statistic of each group; one entry per group.
    std::vector<double> groups;

private:
    bool isGroup(int index) const;
    void emptyGroups();

    double interval = 1.0;
};
