// The gain and lead commands of the main window as the program runs them:
// what they hand their dialogs, and what an accepted or cancelled dialog
// leaves in the study.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "ScriptedModalRunner.h"
#include "app/settings/TFormGainConfig.h"
#include "app/settings/TFormLeadsConfig.h"
#include "app/shell/SettingsCommands.h"
#include "app/support/SettingsDatabase.h"
#include "model/TChannel.h"
#include "model/THolterStudy.h"
#include "tests/support/MemorySignal.h"

namespace {

// A study over an in-memory signal whose channels start with a range of -2.5 to 2.5. `names` has
// four entries, so `channels` must not exceed 4.
struct ChannelStudy {
    explicit ChannelStudy(int channels) : signal(250, channels) {
        const char* names[] = {"V1", "V5", "DII", "aVF"};
        for (int i = 0; i < channels; ++i) {
            signal.getChannel(i)->setName(names[i]);
            signal.getChannel(i)->setRange(-2.5, 2.5);
        }
        // The study points at the sibling member, so a copy of this struct would still refer to
        // the original's signal. `signal` is declared before `study` and is therefore destroyed
        // after it.
        study.signal = &signal;
    }
    MemorySignal signal;
    THolterStudy study;
};

}  // namespace

// Runs one to four channels through both dialogs, so `used` goes 1, 2, 3, 3: the fourth channel
// must neither reach a dialog nor be changed by one.
TEST(ChannelCommands, GainsAndLeadsCoverTheFirstThreeChannelsAtMost) {
    for (int channels = 1; channels <= 4; ++channels) {
        ChannelStudy s(channels);
        SettingsDatabase database;
        const int used = std::min(3, channels);
        ScriptedModalRunner modals;
        modals.script<TFormGainConfig>([used](TFormGainConfig& shown) {
            // The gain shown is the channel's upper limit, 2.5; slots beyond the used channels
            // show 0.0. With two channels the dialog gets 2.5, 2.5, 0.0.
            for (int i = 0; i < TFormGainConfig::channelCount; ++i)
                EXPECT_DOUBLE_EQ(shown.studyGains[i], i < used ? 2.5 : 0.0) << i;
            shown.studyGains = {1.0, 2.0, 3.0};
            return 1;
        });
        modals.script<TFormLeadsConfig>([used](TFormLeadsConfig& shown) {
            EXPECT_TRUE(shown.hasStudy);
            EXPECT_EQ(shown.studyChannels, used);
            EXPECT_FALSE(shown.studyLeads[used - 1].empty());
            // With three leads in use there is no slot after the last one, and indexing it would
            // run past the array.
            if (used < TFormLeadsConfig::leadCount) {
                EXPECT_TRUE(shown.studyLeads[used].empty());
            }
            // Answering 2 cancels, so the count of saves checked at the end stays at the one the
            // gains made.
            return 2;
        });
        TFormGainConfig gain(database);
        settingsCommands::configECGGainExecute(database, &s.study, gain);
        // An accepted gain becomes a range symmetric about zero: 2.0 for the second channel gives
        // -2.0 to 2.0.
        for (int i = 0; i < used; ++i) {
            EXPECT_DOUBLE_EQ(s.signal.getChannel(i)->getMax(), i + 1.0);
            EXPECT_DOUBLE_EQ(s.signal.getChannel(i)->getMin(), -(i + 1.0));
        }
        if (channels == 4) {
            EXPECT_DOUBLE_EQ(s.signal.getChannel(3)->getMax(), 2.5);
        }
        EXPECT_EQ(database.saved.size(), 1u);
        TFormLeadsConfig leads(database);
        settingsCommands::configECGLeadsExecute(database, &s.study, leads);
        EXPECT_EQ(database.saved.size(), 1u);
    }
}

// A save needs both an accepted dialog and a changed lead. The cases are accepted but unchanged,
// changed but cancelled, then changed and accepted; just the last renames V1 to X and saves once.
TEST(ChannelCommands, LeadsAreRenamedAndSavedOnlyOnAcceptedChange) {
    const struct {
        std::array<std::string, 3> leads;
        int result;
        std::size_t saves;
        const char* first;
    } cases[] = {
        {{"V1", "V5", "DII"}, 1, 0, "V1"},
        {{"X", "V5", "DII"}, 2, 0, "V1"},
        {{"X", "V5", "DII"}, 1, 1, "X"},
    };
    for (const auto& c : cases) {
        ChannelStudy s(3);
        SettingsDatabase database;
        ScriptedModalRunner modals;
        modals.script<TFormLeadsConfig>([&c](TFormLeadsConfig& shown) {
            EXPECT_EQ(shown.studyLeads[0], "V1");
            shown.studyLeads = c.leads;
            return c.result;
        });
        TFormLeadsConfig leads(database);
        settingsCommands::configECGLeadsExecute(database, &s.study, leads);
        EXPECT_EQ(database.saved.size(), c.saves);
        // Compares the characters of the C strings; EXPECT_EQ would compare their addresses.
        EXPECT_STREQ(s.signal.getChannel(0)->getName(), c.first);
    }
}

TEST(ChannelCommands, CancelledGainsChangeNothing) {
    ChannelStudy s(3);
    SettingsDatabase database;
    ScriptedModalRunner modals;
    modals.script<TFormGainConfig>([](TFormGainConfig& shown) {
        // Values unlike the starting 2.5, so that a cancelled dialog whose gains were still
        // applied would show in the channel's range.
        shown.studyGains = {9.0, 9.0, 9.0};
        return 2;
    });
    TFormGainConfig gain(database);
    settingsCommands::configECGGainExecute(database, &s.study, gain);
    EXPECT_TRUE(database.saved.empty());
    EXPECT_DOUBLE_EQ(s.signal.getChannel(0)->getMax(), 2.5);
}

// Both dialogs are accepted here, so the absence of a save comes from the null study and not from
// a cancel.
TEST(ChannelCommands, WithoutAStudyTheDialogsShowNoStudyAndNothingIsSaved) {
    SettingsDatabase database;
    ScriptedModalRunner modals;
    modals.script<TFormGainConfig>([](TFormGainConfig& shown) {
        EXPECT_DOUBLE_EQ(shown.studyGains[0], 0.0);
        return 1;
    });
    modals.script<TFormLeadsConfig>([](TFormLeadsConfig& shown) {
        EXPECT_FALSE(shown.hasStudy);
        return 1;
    });
    TFormGainConfig gain(database);
    settingsCommands::configECGGainExecute(database, nullptr, gain);
    TFormLeadsConfig leads(database);
    settingsCommands::configECGLeadsExecute(database, nullptr, leads);
    EXPECT_TRUE(database.saved.empty());
}
