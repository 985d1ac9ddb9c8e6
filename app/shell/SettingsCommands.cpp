/*
 * Runs the settings dialogs around the active study. The analysis, gain and lead commands copy the
 * study's values into the form, show it, and copy them back only after Ok; without a study the
 * dialog still opens, but nothing is applied afterwards. The remaining commands just show their
 * form, except the recorder events one, which first hands it the study and reports the answer.
 */
#include "app/shell/SettingsCommands.h"

#include <algorithm>
#include <string>

#include "app/dialogs/TFormClearRecorder.h"
#include "app/dialogs/TFormDumpRecorderEvents.h"
#include "app/settings/TFormAnalysisConfig.h"
#include "app/settings/TFormColorCodeConfig.h"
#include "app/settings/TFormFilterConfig.h"
#include "app/settings/TFormGainConfig.h"
#include "app/settings/TFormInstitutionDataConfig.h"
#include "app/settings/TFormLanguageConfig.h"
#include "app/settings/TFormLeadsConfig.h"
#include "app/settings/TFormSourceConfig.h"
#include "model/TChannel.h"
#include "model/THolterDatabase.h"
#include "model/THolterStudy.h"
#include "model/TSignal.h"
#include "platform/qt/windows/ModalDialogs.h"
#include "platform/qt/windows/ModalResult.h"

namespace settingsCommands {

namespace {

constexpr std::string_view analysisPrefix = "analysis/";

// Study keys are the settings keys without the nine characters of the prefix, so "analysis/x"
// becomes "x". The cut is by length alone, so each settingKey must begin with that prefix.
std::string studyKey(int row) {
    return std::string(TFormAnalysisConfig::settingKey(row)).substr(analysisPrefix.size());
}

// The study's first channels, at most `limit` of them (a study may have fewer).
int channelsUpTo(const THolterStudy* study, int limit) {
    // A study without a signal counts as having no channels, which the callers treat like no study
    // at all.
    if (!study || !study->signal) return 0;
    return std::min(study->signal->getChannelCount(), limit);
}

}  // namespace

void configAnalysisExecute(THolterDatabase& database, THolterStudy* study,
                           TFormAnalysisConfig& form) {
    form.studyMode = study != nullptr;
    // These point at the form's own texts: written before the dialog opens, they hold the user's
    // edits once it closes.
    auto texts = form.studyTexts();
    if (study)
        for (int row = 0; row < TFormAnalysisConfig::parameterCount; ++row) {
            // Looked up with find so that merely opening the dialog adds no entries to the study;
            // a missing parameter shows as empty text.
            auto found = study->analysisParameters.find(studyKey(row));
            *texts[row] = found == study->analysisParameters.end() ? std::string() : found->second;
        }
    if (platform::showModal(form) != platform::ModalResult::Ok || !study) return;
    // Stores all the rows, so a parameter the study lacked now gets an entry, even an empty one.
    for (int row = 0; row < TFormAnalysisConfig::parameterCount; ++row)
        study->analysisParameters[studyKey(row)] = *texts[row];
    database.saveStudy(study);
}

void configECGGainExecute(THolterDatabase& database, THolterStudy* study, TFormGainConfig& form) {
    int channels = channelsUpTo(study, TFormGainConfig::channelCount);
    // Clears what an earlier use of the form left behind, since the loop fills just the channels
    // this study has.
    form.studyGains = {};
    // The upper limit alone stands for the gain, because the range is written back symmetrically:
    // a gain of 5 becomes -5 to 5.
    for (int channel = 0; channel < channels; ++channel)
        form.studyGains[channel] = study->signal->getChannel(channel)->getMax();
    // A first gain of zero or less also leaves the study as it was, even after Ok.
    if (platform::showModal(form) != platform::ModalResult::Ok || channels == 0 ||
        form.studyGains[0] <= 0)
        return;
    for (int channel = 0; channel < channels; ++channel)
        study->signal->getChannel(channel)->setRange(-form.studyGains[channel],
                                                     form.studyGains[channel]);
    database.saveStudy(study);
}

void configECGLeadsExecute(THolterDatabase& database, THolterStudy* study, TFormLeadsConfig& form) {
    int channels = channelsUpTo(study, TFormLeadsConfig::leadCount);
    form.hasStudy = channels > 0;
    form.studyChannels = channels;
    form.studyLeads = {};
    for (int channel = 0; channel < channels; ++channel)
        form.studyLeads[channel] = study->signal->getChannel(channel)->getName();
    // A refused OK may already have rewritten the texts: only an accepted
    // dialog renames the channels.
    if (platform::showModal(form) != platform::ModalResult::Ok || channels == 0) return;
    bool changed = false;
    for (int channel = 0; channel < channels; ++channel) {
        TChannel* target = study->signal->getChannel(channel);
        // Unchanged names are skipped, so accepting the dialog without edits causes no save.
        if (form.studyLeads[channel] == target->getName()) continue;
        target->setName(form.studyLeads[channel].c_str());
        changed = true;
    }
    if (changed) database.saveStudy(study);
}

void configFilterExecute(TFormFilterConfig& form) { platform::showModal(form); }

void configLanguageExecute(TFormLanguageConfig& form) { platform::showModal(form); }

void configInstitutionDataExecute(TFormInstitutionDataConfig& form) { platform::showModal(form); }

void configColorCodeExecute(TFormColorCodeConfig& form) { platform::showModal(form); }

void configRecordingSourceExecute(TFormSourceConfig& form) { platform::showModal(form); }

void utilClearRecorderExecute(TFormClearRecorder& form) { platform::showModal(form); }

bool utilDumpRecorderEventsExecute(THolterStudy& study, TFormDumpRecorderEvents& form) {
    form.setStudy(&study);
    // This form answers with its own resultYes, not with ModalResult::Ok.
    return platform::showModal(form) == RecorderQuestionForm::resultYes;
}

}  // namespace settingsCommands
