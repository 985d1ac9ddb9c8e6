#pragma once

#include <optional>
#include <string>
#include <vector>

class THolterStudy;

// One line of the beat data tree and the lines under it.
struct BeatDataNode {
    std::string text;
    std::vector<BeatDataNode> children;
};

// What the study knows of one beat, as the beat data panel lists it: the id,
// the type (or "Falso latido"), the RR values and heart rate, and per channel
// the QRS waves, ST level and slope, QRS amplitude and width and the PR, QT
// and QTc intervals that are set. Texts are translated and numbers use the
// user's locale; channel names and class labels are shown as stored.
// nullopt when the study's beat list has no beat of that id.
std::optional<BeatDataNode> beatDataTree(THolterStudy& study, int beatId);
