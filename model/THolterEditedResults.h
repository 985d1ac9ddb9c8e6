#pragma once

#include <string>

// The physician's overrides of computed result values. A result name is the
// analysis name, "/" and the result's name ("HEART_RATE/AVG_BPM_PER_HOUR");
// a group is the row of an hourly table (from 0), a channel a signal channel
// (0 to 3). Four separate key spaces: name; name and group; name and channel;
// name, channel and group. A key in one space says nothing about the others.
//
// Contract for implementations: a get of a key that is not stored answers 0.0
// and stores nothing, so that reading never creates an override that would
// later be saved and shown in place of the computed value.
class THolterEditedResults {
public:
    virtual ~THolterEditedResults() = default;

    virtual bool hasValue(const std::string& name) = 0;
    virtual bool hasGroupValue(const std::string& name, int group) = 0;
    virtual bool hasChannelValue(const std::string& name, int channel) = 0;
    virtual bool hasChannelGroupValue(const std::string& name, int channel, int group) = 0;

    virtual double getValue(const std::string& name) = 0;
    virtual double getGroupValue(const std::string& name, int group) = 0;
    virtual double getChannelValue(const std::string& name, int channel) = 0;
    virtual double getChannelGroupValue(const std::string& name, int channel, int group) = 0;

    // Store or replace.
    virtual void setValue(const std::string& name, double value) = 0;
    virtual void setGroupValue(const std::string& name, int group, double value) = 0;
    virtual void setChannelValue(const std::string& name, int channel, double value) = 0;
    virtual void setChannelGroupValue(const std::string& name, int channel, int group,
                                      double value) = 0;

    // Removing a key that is not stored is no error.
    virtual void removeValue(const std::string& name) = 0;
    virtual void removeGroupValue(const std::string& name, int group) = 0;
    virtual void removeChannelValue(const std::string& name, int channel) = 0;
    virtual void removeChannelGroupValue(const std::string& name, int channel, int group) = 0;

    // Empties all four key spaces.
    virtual void clear() = 0;
    // Writes the document.
    virtual void save() = 0;
};
