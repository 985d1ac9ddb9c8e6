/*
 * Checks which stages the display filter puts between a source and its output, and what they do to
 * paced recordings. The sampling rate, the pacemaker flag and two text settings, given directly or
 * through a config reader, decide the chain; with no stage the output is the source itself. In a
 * paced recording the sample value -128 marks a spike and has to come through the filters at its
 * exact position.
 */
#include "engine/detection/TECGFilter.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "engine/detection/IConfigReader.h"
#include "tests/support/MemorySignal.h"

namespace {

class MapConfig : public IConfigReader {
public:
    explicit MapConfig(std::map<std::string, std::string> values) : values(std::move(values)) {}
    std::string readConfigValue(const std::string& key) const override {
        // A missing key reads as an empty string, the same as a key set to nothing.
        auto it = values.find(key);
        return it == values.end() ? std::string() : it->second;
    }

private:
    std::map<std::string, std::string> values;
};

// The background stays within -25 to 24, so -128 occurs only at the spikes. One of them is at
// 4096, the first sample of the second block, where an error at the block border would show.
std::vector<int> pacedEcg(std::vector<int>& spikes) {
    std::vector<int> ecg(3 * 4096);
    for (std::size_t i = 0; i < ecg.size(); ++i) ecg[i] = static_cast<int>(i % 50) - 25;
    spikes = {300, 4096, 9000};
    for (int s : spikes) ecg[static_cast<std::size_t>(s)] = -128;
    return ecg;
}

// Counts the stages by walking the output back to the source.
int stageCount(const TECGFilter& filter) {
    int stages = 0;
    // The walk relies on every stage being a generated signal with 8-bit input and output; a stage
    // of another type would make the cast yield null.
    for (TSignal* s = filter.getOutput(); s != filter.getSource(); ++stages)
        s = dynamic_cast<TGeneratedSignal<signed char, signed char>*>(s)->getSource();
    return stages;
}

}  // namespace

TEST(TECGFilterTest, StagesFollowRateSettingsAndPacemakerFlag) {
    struct Case {
        int rate;
        bool paced;
        std::string noise;
        std::string baseline;
        int stages;
    };
    // Empty settings switch both filters on, while unknown text switches them off, and case
    // matters: "YES" is not "yes". The pacemaker flag adds two stages to those of the filters, so
    // 2 + 2 = 4, but at 100 Hz nothing is added at all.
    const Case cases[] = {
        {100, true, "notch50hz", "yes", 0},   {250, false, "", "", 2},
        {250, false, "Notch50hz", "YES", 0},  {250, false, "no", "no", 0},
        {250, false, "lowpass35hz", "no", 1}, {250, false, "notch60hz", "yes", 2},
        {250, true, "no", "no", 2},           {250, true, "notch50hz", "yes", 4},
    };
    for (const Case& c : cases) {
        MemorySignal source(c.rate, {std::vector<int>(4096, 1)});
        source.setPacemaker(c.paced);
        const MapConfig config({{"filter/noise", c.noise}, {"filter/baseline", c.baseline}});
        const TECGFilter filter(&source, config);
        EXPECT_EQ(stageCount(filter), c.stages) << c.rate << " " << c.noise << " " << c.baseline;
    }
}

TEST(TECGFilterTest, PacedRecordingWithoutFiltersIsUnchanged) {
    std::vector<int> spikes;
    const std::vector<int> ecg = pacedEcg(spikes);
    MemorySignal source(250, {ecg});
    source.setPacemaker(true);
    source.getChannel(0)->setName("II");
    const TECGFilter filter(&source, TDisplayFilterSettings{"no", "no"});
    TSignal* out = filter.getOutput();
    // The two pacemaker stages are present even without filters, so the equal samples below show
    // that they cancel out.
    ASSERT_NE(out, &source);
    EXPECT_STREQ(out->getChannel(0)->getName(), "II");
    for (int i = 0; i < 3 * 4096; ++i)
        ASSERT_EQ(out->getSample(0, i), ecg[static_cast<std::size_t>(i)]);
}

TEST(TECGFilterTest, PacedRecordingFilteredKeepsSpikesOnly) {
    std::vector<int> spikes;
    MemorySignal source(250, {pacedEcg(spikes)});
    source.setPacemaker(true);
    const TECGFilter filter(&source, TDisplayFilterSettings{});
    std::vector<int> found;
    for (int i = 0; i < 3 * 4096; ++i)
        if (filter.getOutput()->getSample(0, i) == -128) found.push_back(i);
    // Equality covers both directions: no spike is lost or moved, and filtering creates no false
    // one.
    EXPECT_EQ(found, spikes);
}

TEST(TECGFilterTest, DestroyingTheChainLeavesTheSourceUsable) {
    MemorySignal source(250, 1);
    source.setPacemaker(true);
    { const TECGFilter filter(&source, TDisplayFilterSettings{}); }
    // The source outlives the chain, so taking in a full block afterwards must not depend on the
    // destroyed stages.
    std::vector<signed char> frames(4096, 2);
    source.appendSamples(frames.data(), 4096);
    EXPECT_EQ(source.getSample(0, 10), 2);
    EXPECT_EQ(source.getLiveBlockCount(), 1);
}
