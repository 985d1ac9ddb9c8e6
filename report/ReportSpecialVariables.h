#pragma once

#include <optional>
#include <string_view>

#include "report/ReportValueContext.h"
#include "report/ReportVariableValue.h"

// The report variables of no family, tried last: the study's dates, the time
// of the hour row, the current event's text, the strip scales, the time of
// the full-disclosure page, the channel names and the hour count of the
// recording. Each answers nothing (nullopt) when what it reads is missing:
// no current event, no signal or no such channel, no heart-rate groups.
class ReportSpecialVariables {
public:
    // The context is kept by reference; its study must be set.
    explicit ReportSpecialVariables(const ReportValueContext& context);

    // The value of `name`, nullopt when it is none of these names or has no value.
    std::optional<ReportVariableValue> answer(std::string_view name) const;

private:
    using Answer = std::optional<ReportVariableValue> (ReportSpecialVariables::*)() const;
    struct Entry {
        std::string_view name;
        Answer answer;
    };

    std::optional<ReportVariableValue> studyDateTime() const;
    std::optional<ReportVariableValue> recordingDateTime() const;
    std::optional<ReportVariableValue> hour() const;
    std::optional<ReportVariableValue> eventDescription() const;
    std::optional<ReportVariableValue> heightScale() const;
    std::optional<ReportVariableValue> widthScale() const;
    std::optional<ReportVariableValue> fullDisclosurePageStartTime() const;
    std::optional<ReportVariableValue> hoursCount() const;
    std::optional<ReportVariableValue> channelName(std::string_view suffix) const;

    static const Entry kEntries[];

    const ReportValueContext& context;
};
