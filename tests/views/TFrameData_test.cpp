/*
 * Checks the beat panel by flattening its tree into indented text lines and comparing them with
 * the expected Spanish captions. Beats are edited in the fixture's study, then selected by id, and
 * the panel turns the stored values into lines. The panel skips a beat it already shows, so a
 * changed beat reaches the tree through updateView or a change notification from the study. The
 * last test checks that this link ends with the panel.
 */
#include "views/TFrameData.h"

#include <gtest/gtest.h>

#include <QTreeWidget>
#include <algorithm>
#include <string>
#include <vector>

#include "model/TBeat.h"
#include "model/TChannel.h"
#include "model/THolterStudy.h"
#include "platform/qtcore/QtText.h"
#include "views/support/StudyFixture.h"

namespace {

// Every line of the tree in pre-order, indented two blanks per level.
void collectLines(const QTreeWidgetItem& item, int depth, std::vector<std::string>& lines) {
    // The depth becomes leading blanks, so a comparison of plain strings also checks the nesting:
    // a line under a channel has depth 2 and gets four blanks.
    lines.push_back(std::string(static_cast<std::size_t>(2 * depth), ' ') +
                    qtText::toStdString(item.text(0)));
    for (int i = 0; i < item.childCount(); ++i) collectLines(*item.child(i), depth + 1, lines);
}

std::vector<std::string> treeLines(const TFrameData& frame) {
    std::vector<std::string> lines;
    for (int i = 0; i < frame.treeData->topLevelItemCount(); ++i)
        collectLines(*frame.treeData->topLevelItem(i), 0, lines);
    return lines;
}

class FrameDataTest : public testing::Test {
protected:
    void SetUp() override {
        for (int c = 0; c < 2; ++c) fixture.signal->getChannel(c)->setName(c == 0 ? "CH1" : "CH2");
        frame.setStudy(&fixture.study);
    }

    // Rewrites beat `id` through `edit`.
    template <class Edit>
    void editBeat(int id, Edit edit) {
        // The beat is edited in a local object and reaches the study through setBeat. A failing
        // ASSERT_TRUE leaves this helper but not the test that called it.
        TBeat beat;
        ASSERT_TRUE(fixture.study.beats->getBeat(id, beat));
        edit(beat);
        fixture.study.beats->setBeat(beat);
    }

    // beats: 0 N, 1 N, 2 V, 3 deleted, 4 N, 5 N; 2 channels
    StudyFixture fixture{"N N V X N N", 10.0, 250, 2};
    TFrameData frame;
};

}  // namespace

TEST_F(FrameDataTest, EmptyUntilTheFirstSelectionWhichMayBeBeatZero) {
    EXPECT_EQ(frame.treeData->topLevelItemCount(), 0);
    // Zero is a valid beat id, so the panel must not take it for "nothing selected" or for a beat
    // already shown.
    frame.selectBeat(0);
    ASSERT_EQ(frame.treeData->topLevelItemCount(), 1);
    EXPECT_EQ(frame.treeData->topLevelItem(0)->text(0), "Latido  [id=0]");
    EXPECT_TRUE(frame.treeData->topLevelItem(0)->isExpanded());
}

TEST_F(FrameDataTest, ListsTheBeatValuesAndEachChannel) {
    // QTc is QT divided by the square root of this beat's RR: 0.40 / 0.8 = 0.50 and 0.32 / 0.8 =
    // 0.40. Using the average of 0.80 instead would give 0.45 for the first channel. Amplitudes
    // are shown at 10 mm per mV, so 64 units are 0.5 mV or 5.0 mm.
    editBeat(1, [](TBeat& beat) {
        beat.setValue(TBeat::RR, 0.64);
        beat.setValue(TBeat::HEART_RATE, 75.4);
        beat.setChannelValue(0, TBeat::QT_INTERVAL, 0.40);
        beat.setChannelValue(0, TBeat::ST_LEVEL, 12.8);  // 0.1 mV at 1/128 mV per unit
        beat.setChannelValue(0, TBeat::ST_SLOPE, -1);
        beat.setChannelValue(0, TBeat::QRS_AMPLITUDE, 64);
        beat.setChannelValue(1, TBeat::QT_INTERVAL, 0.32);
    });
    frame.selectBeat(1);
    // CH2 has no ST or amplitude lines because those values were set for CH1 alone: a value that
    // is absent gives no line, not a zero.
    const std::vector<std::string> expected = {
        "Latido  [id=1]",
        "  Tipo= N",
        "  RR= 0.64 seg.",
        "  RR prom.= 0.80 seg.",
        "  BPM= 75 bpm",
        "  CH1",
        "    QRS presente",
        "    Desnivel ST= 1.0 mm",
        "    Pendiente ST= negativa",
        "    Amplitud QRS= 5.0 mm",
        "    Ancho QRS= 0.08 seg.",
        "    Intervalo PR= 0.16 seg.",
        "    Intervalo QT= 0.40 seg.",
        "    Intervalo QTc= 0.50 seg.",
        "  CH2",
        "    QRS presente",
        "    Ancho QRS= 0.08 seg.",
        "    Intervalo PR= 0.16 seg.",
        "    Intervalo QT= 0.32 seg.",
        "    Intervalo QTc= 0.40 seg.",
    };
    EXPECT_EQ(treeLines(frame), expected);
}

TEST_F(FrameDataTest, SlopeTextsAndMissingWaves) {
    // The slope behaves as if cut towards zero before it is compared with -1 and 1: 0.5 becomes 0,
    // -1.5 becomes -1, and 2 matches neither, so it reads as horizontal.
    const struct {
        double slope;
        const char* text;
    } cases[] = {{-1, "negativa"},    {1, "positiva"},    {0, "horizontal"},
                 {0.5, "horizontal"}, {-1.5, "negativa"}, {2, "horizontal"}};
    for (const auto& c : cases) {
        editBeat(4, [&c](TBeat& beat) { beat.setChannelValue(1, TBeat::ST_SLOPE, c.slope); });
        // From the second pass on beat 4 is already selected and selectBeat would skip it, so
        // updateView has to bring in the edit.
        frame.updateView();
        frame.selectBeat(4);
        const std::vector<std::string> lines = treeLines(frame);
        EXPECT_NE(std::find(lines.begin(), lines.end(), std::string("    Pendiente ST= ") + c.text),
                  lines.end())
            << c.slope;
    }
    editBeat(4, [](TBeat& beat) {
        // Starts from an empty beat that keeps just the id, signal and time, so every wave not set
        // below is missing. Channel 0 then lacks S, channel 1 lacks Q, R and S.
        TBeat fresh(beat.id, beat.signal);
        fresh.time = beat.time;
        fresh.setChannelValue(0, TBeat::Q_WAVE, 1.0);
        fresh.setChannelValue(0, TBeat::R_WAVE, 1.02);
        beat = fresh;
    });
    frame.updateView();
    const std::vector<std::string> lines = treeLines(frame);
    // Skips the beat line and its four value lines (type, RR, average RR, BPM) to leave the
    // channel part.
    const std::vector<std::string> channels(lines.begin() + 5, lines.end());
    EXPECT_EQ(channels, (std::vector<std::string>{"  CH1", "    Onda S ausente", "  CH2",
                                                  "    Onda Q ausente", "    Onda R ausente",
                                                  "    Onda S ausente"}));
}

TEST_F(FrameDataTest, TypeLinesFollowTheClassification) {
    fixture.study.classification->addSubtypeLabel(1, "multi");
    fixture.study.reclassifyBeat(2, "V/multi", true);
    fixture.study.deleteRR(4, true);  // leaves its class: unclassified, RR 0
    const struct {
        int id;
        const char* type;
        const char* rr;
    } cases[] = {{0, "  Tipo= N", "  RR= 0.80 seg."},
                 {2, "  Tipo= V/multi", "  RR= 0.80 seg."},
                 {3, "  Falso latido", "  RR= 0.80 seg."},
                 {4, "  Tipo= No clasificado", "  RR= 0.00 seg."}};
    for (const auto& c : cases) {
        frame.selectBeat(c.id);
        const std::vector<std::string> lines = treeLines(frame);
        // Guards the two index reads below, which would run past the end of a shorter list.
        ASSERT_GT(lines.size(), 2u);
        EXPECT_EQ(lines[1], c.type) << c.id;
        EXPECT_EQ(lines[2], c.rr) << c.id;
    }
    // The loop ended on beat 4, so the tree still shows it. Its RR is 0, which leaves nothing to
    // correct QT by, and the QTc line is left out for both channels.
    const std::vector<std::string> lines = treeLines(frame);  // beat 4: QT but no QTc
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "    Intervalo QT= 0.38 seg."), 2);
    EXPECT_FALSE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("QTc") != std::string::npos;
    }));
}

TEST_F(FrameDataTest, TheSameBeatIsNotRebuiltButAnEditRefillsIt) {
    frame.selectBeat(2);
    frame.treeData->clear();  // a mark: a rebuild would bring the lines back
    frame.selectBeat(2);
    EXPECT_EQ(frame.treeData->topLevelItemCount(), 0);
    // No further selectBeat follows: the notification from the study alone must refill the cleared
    // tree.
    fixture.study.reclassifyBeat(2, "S", true);
    const std::vector<std::string> lines = treeLines(frame);
    ASSERT_GT(lines.size(), 1u);
    EXPECT_EQ(lines[1], "  Tipo= S");
}

TEST_F(FrameDataTest, AnUnknownBeatLeavesTheTreeEmptyEvenAfterEdits) {
    frame.selectBeat(1);
    frame.selectBeat(99);
    EXPECT_EQ(frame.treeData->topLevelItemCount(), 0);
    // The notification makes the panel refresh, which must not bring back beat 1, shown before the
    // unknown id was selected.
    fixture.study.setModified();
    EXPECT_EQ(frame.treeData->topLevelItemCount(), 0);
}

TEST(FrameDataBinding, TheDestroyedPanelIsNoLongerCalled) {
    StudyFixture fixture{"N N N", 10.0};
    {
        TFrameData frame;
        frame.setStudy(&fixture.study);
        frame.selectBeat(1);
    }
    // The panel died at the end of the inner block while the study lives on. A registration left
    // in the study would make this call reach a destroyed object.
    fixture.study.setModified();
}
