#pragma once

#include <string>
#include <vector>

class THolterDatabase;
class THolterStudy;

// What the gain and lead commands of the main window do to the open study
// around their dialogs. They work on channels 1 to min(3, channel count), so
// a recording of one or two channels is never indexed past its end; the
// dialogs show as many entries as these give.
class TChannelCommands {
public:
    // The study's gains (range maximum, mV) of its first channels.
    static std::vector<double> gainsOf(const THolterStudy& study);
    // After the gain dialog: on result 1 each channel gets -g..+g from
    // `gains` (extra entries are ignored) and the study is saved.
    static void applyGains(THolterStudy& study, const std::vector<double>& gains, int modalResult,
                           THolterDatabase& database);

    // The study's lead names of its first channels.
    static std::vector<std::string> leadsOf(const THolterStudy& study);
    // After the lead dialog: on result 1, when any name differs from its
    // channel's, every channel takes its name and the study is saved. A
    // cancelled dialog changes nothing, whatever its texts hold.
    static void applyLeads(THolterStudy& study, const std::vector<std::string>& leads,
                           int modalResult, THolterDatabase& database);

    // Channels the commands touch: min(3, channel count), 0 without signal.
    static int channelsOf(const THolterStudy& study);
};
