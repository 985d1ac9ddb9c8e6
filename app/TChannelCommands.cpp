/*
 * Reads the gains and lead names of a study's first channels into lists for the dialogs, and
 * writes the edited lists back. An entry's index is its channel's index in both directions, so the
 * order must not change in between.
 */
#include "app/TChannelCommands.h"

#include <algorithm>

#include "model/TChannel.h"
#include "model/THolterDatabase.h"
#include "model/THolterStudy.h"
#include "model/TSignal.h"
#include "platform/qt/ModalResult.h"

int TChannelCommands::channelsOf(const THolterStudy& study) {
    // This limit bounds the loops below, and its 0 for a missing signal keeps them from touching
    // the null pointer.
    return study.signal == nullptr ? 0 : std::min(3, study.signal->getChannelCount());
}

std::vector<double> TChannelCommands::gainsOf(const THolterStudy& study) {
    std::vector<double> gains;
    for (int i = 0; i < channelsOf(study); ++i)
        gains.push_back(study.signal->getChannel(i)->getMax());
    return gains;
}

void TChannelCommands::applyGains(THolterStudy& study, const std::vector<double>& gains,
                                  int modalResult, THolterDatabase& database) {
    if (modalResult != platform::kModalOk) return;
    // The shorter side decides: three gains for a two-channel study set channels 0 and 1, and one
    // gain for three channels sets only channel 0.
    const int count = std::min(channelsOf(study), static_cast<int>(gains.size()));
    // A gain of 5 gives the range -5 to 5, whose maximum gainsOf reads back as 5. Unlike
    // applyLeads, this saves even when no value has changed.
    for (int i = 0; i < count; ++i) study.signal->getChannel(i)->setRange(-gains[i], gains[i]);
    database.saveStudy(&study);
}

std::vector<std::string> TChannelCommands::leadsOf(const THolterStudy& study) {
    std::vector<std::string> leads;
    for (int i = 0; i < channelsOf(study); ++i)
        leads.push_back(study.signal->getChannel(i)->getName());
    return leads;
}

void TChannelCommands::applyLeads(THolterStudy& study, const std::vector<std::string>& leads,
                                  int modalResult, THolterDatabase& database) {
    if (modalResult != platform::kModalOk) return;
    const int count = std::min(channelsOf(study), static_cast<int>(leads.size()));
    bool changed = false;
    for (int i = 0; i < count; ++i)
        changed = changed || leads[i] != study.signal->getChannel(i)->getName();
    // Unchanged names return here, so confirming the dialog without an edit does not write to the
    // database.
    if (!changed) return;
    for (int i = 0; i < count; ++i) study.signal->getChannel(i)->setName(leads[i].c_str());
    database.saveStudy(&study);
}
