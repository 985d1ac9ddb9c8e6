#include <gtest/gtest.h>

#include "app/TChannelCommands.h"
#include "app/support/AppFixtures.h"
#include "model/TChannel.h"
#include "tests/support/MemorySignal.h"

namespace {

class CountingDatabase : public InertDatabase {
public:
    void saveStudy(THolterStudy*) override { ++saves; }
    int saves = 0;
};

struct ChannelStudy {
    explicit ChannelStudy(int channels) : signal(250, channels) {
        const char* names[] = {"V1", "V5", "DII", "aVF"};
        for (int i = 0; i < channels; ++i) {
            signal.getChannel(i)->setName(names[i]);
            signal.getChannel(i)->setRange(-2.5, 2.5);
        }
        study.signal = &signal;
    }
    MemorySignal signal;
    THolterStudy study;
};

}  // namespace

TEST(ChannelCommandsTable, GainsAndLeadsCoverTheFirstThreeChannelsAtMost) {
    for (int channels = 1; channels <= 4; ++channels) {
        ChannelStudy s(channels);
        CountingDatabase database;
        const int used = std::min(3, channels);
        EXPECT_EQ(TChannelCommands::gainsOf(s.study), std::vector<double>(used, 2.5));
        TChannelCommands::applyGains(s.study, {1.0, 2.0, 3.0}, 1, database);
        for (int i = 0; i < used; ++i) EXPECT_DOUBLE_EQ(s.signal.getChannel(i)->getMax(), i + 1.0);
        if (channels == 4) {
            EXPECT_DOUBLE_EQ(s.signal.getChannel(3)->getMax(), 2.5);
        }
        EXPECT_EQ(database.saves, 1);
        EXPECT_EQ(TChannelCommands::leadsOf(s.study).size(), static_cast<std::size_t>(used));
    }
}

TEST(ChannelCommandsTable, LeadsAreRenamedAndSavedOnlyOnAcceptedChange) {
    const struct {
        std::vector<std::string> leads;
        int result;
        int saves;
        const char* first;
    } cases[] = {
        {{"V1", "V5", "DII"}, 1, 0, "V1"},
        {{"X", "V5", "DII"}, 2, 0, "V1"},
        {{"X", "V5", "DII"}, 1, 1, "X"},
    };
    for (const auto& c : cases) {
        ChannelStudy s(3);
        CountingDatabase database;
        TChannelCommands::applyLeads(s.study, c.leads, c.result, database);
        EXPECT_EQ(database.saves, c.saves);
        EXPECT_STREQ(s.signal.getChannel(0)->getName(), c.first);
    }
    ChannelStudy s(3);
    CountingDatabase database;
    TChannelCommands::applyGains(s.study, {9.0, 9.0, 9.0}, 2, database);
    EXPECT_EQ(database.saves, 0);
    EXPECT_DOUBLE_EQ(s.signal.getChannel(0)->getMax(), 2.5);
}
