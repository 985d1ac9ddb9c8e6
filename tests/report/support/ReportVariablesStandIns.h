/*
 * Provides map-backed versions of the report data and edited results interfaces, so tests can set
 * what a study would hold without any storage behind it. Writes replace the previous entry, reads
 * of missing entries give a neutral value, and everything is lost with the object. Edited results
 * of all scopes share one map, told apart by their key.
 */
#pragma once

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "model/THolterEditedResults.h"
#include "model/THolterEvent.h"
#include "model/THolterEventList.h"
#include "model/THolterReportData.h"
#include "tests/support/MemoryEventList.h"

// In-memory report data, edited results and event list for the report
// variable suites: maps in place of the study's documents, save() does nothing.

namespace report_variables_test {

// User data and options live in separate maps, so the same key can hold a different text in each.
class MemoryReportData : public THolterReportData {
public:
    // True for a key stored with empty text too, since only its presence counts.
    bool hasUserData(const std::string& key) override { return user.contains(key); }
    std::string getUserData(const std::string& key) override;
    void setUserData(const std::string& key, const std::string& value) override {
        user[key] = value;
    }
    void removeUserData(const std::string& key) override { user.erase(key); }
    // Every option defaults to empty text, so a test must set each option whose value matters to
    // it.
    std::string getDefaultOption(const std::string&) override { return {}; }
    std::string getOption(const std::string& key) override;
    void setOption(const std::string& key, const std::string& value) override {
        options[key] = value;
    }
    void save() override {}

private:
    std::map<std::string, std::string> user;
    std::map<std::string, std::string> options;
};

// A value for the whole study, for a channel, for a group or for both are separate entries, even
// under one name. Setting or removing one leaves the others as they were, and a lookup does not
// fall back from a narrower scope to a wider one.
class MemoryEditedResults : public THolterEditedResults {
public:
    bool hasValue(const std::string& name) override { return values.contains(key(name)); }
    bool hasGroupValue(const std::string& name, int group) override;
    bool hasChannelValue(const std::string& name, int channel) override;
    bool hasChannelGroupValue(const std::string& name, int channel, int group) override;
    double getValue(const std::string& name) override { return read(key(name)); }
    double getGroupValue(const std::string& name, int group) override;
    double getChannelValue(const std::string& name, int channel) override;
    double getChannelGroupValue(const std::string& name, int channel, int group) override;
    void setValue(const std::string& name, double value) override { values[key(name)] = value; }
    void setGroupValue(const std::string& name, int group, double value) override;
    void setChannelValue(const std::string& name, int channel, double value) override;
    void setChannelGroupValue(const std::string& name, int channel, int group,
                              double value) override;
    void removeValue(const std::string& name) override { values.erase(key(name)); }
    void removeGroupValue(const std::string& name, int group) override;
    void removeChannelValue(const std::string& name, int channel) override;
    void removeChannelGroupValue(const std::string& name, int channel, int group) override;
    // Drops the entries of every scope, not only those stored by name alone.
    void clear() override { values.clear(); }
    void save() override {}

private:
    // Name, channel and group; -1 where the key space has none.
    using Key = std::tuple<std::string, int, int>;
    // All the accessors build their keys here, so the defaults decide the scope: key("A") is (A,
    // -1, -1). Real channels and groups must not be negative, or they would land in another scope.
    static Key key(const std::string& name, int channel = -1, int group = -1) {
        return {name, channel, group};
    }
    double read(const Key& k) const;

    std::map<Key, double> values;
};

using ::MemoryEventList;

}  // namespace report_variables_test
