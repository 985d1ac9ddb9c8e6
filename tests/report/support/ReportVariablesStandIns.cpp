/*
 * Implements the map lookups behind the in-memory report data and edited results. Reads use find,
 * so asking for a missing key never creates it, and a fallback is answered instead.
 */
#include "ReportVariablesStandIns.h"

namespace report_variables_test {

// A missing key and one stored as empty text read alike; hasUserData tells them apart.
std::string MemoryReportData::getUserData(const std::string& key) {
    const auto found = user.find(key);
    return found == user.end() ? std::string() : found->second;
}

// The default is looked up on each read and not stored, so a subclass that overrides
// getDefaultOption changes what unset options answer.
std::string MemoryReportData::getOption(const std::string& key) {
    const auto found = options.find(key);
    return found == options.end() ? getDefaultOption(key) : found->second;
}

bool MemoryEditedResults::hasGroupValue(const std::string& name, int group) {
    // The -1 fills the channel place. Group 3 is stored as (name, -1, 3) and channel 3 as (name,
    // 3, -1), so the two never collide.
    return values.contains(key(name, -1, group));
}
bool MemoryEditedResults::hasChannelValue(const std::string& name, int channel) {
    return values.contains(key(name, channel));
}
bool MemoryEditedResults::hasChannelGroupValue(const std::string& name, int channel, int group) {
    return values.contains(key(name, channel, group));
}
double MemoryEditedResults::getGroupValue(const std::string& name, int group) {
    return read(key(name, -1, group));
}
double MemoryEditedResults::getChannelValue(const std::string& name, int channel) {
    return read(key(name, channel));
}
double MemoryEditedResults::getChannelGroupValue(const std::string& name, int channel, int group) {
    return read(key(name, channel, group));
}
void MemoryEditedResults::setGroupValue(const std::string& name, int group, double value) {
    values[key(name, -1, group)] = value;
}
void MemoryEditedResults::setChannelValue(const std::string& name, int channel, double value) {
    values[key(name, channel)] = value;
}
void MemoryEditedResults::setChannelGroupValue(const std::string& name, int channel, int group,
                                               double value) {
    values[key(name, channel, group)] = value;
}
void MemoryEditedResults::removeGroupValue(const std::string& name, int group) {
    // Erasing a key that is not there does nothing, so removing twice is harmless.
    values.erase(key(name, -1, group));
}
void MemoryEditedResults::removeChannelValue(const std::string& name, int channel) {
    values.erase(key(name, channel));
}
void MemoryEditedResults::removeChannelGroupValue(const std::string& name, int channel, int group) {
    values.erase(key(name, channel, group));
}
// Answers 0.0 for a missing value, the same as for a stored zero, so callers that care must ask
// the matching has method first.
double MemoryEditedResults::read(const Key& k) const {
    const auto found = values.find(k);
    return found == values.end() ? 0.0 : found->second;
}

}  // namespace report_variables_test
