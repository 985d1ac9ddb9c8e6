#pragma once

#include <array>
#include <string>

class TEventList;
class THolterStudy;
class TValue;

// The rhythm-event categories of the arrhythmia page, keyed by the kind code
// each tree node carries: 0 to 10 stand for one event list each, -1 for the
// two group nodes. Lookups go by analysis and result name on every call and
// never add an entry; a missing analysis or result reads as none.
namespace arrhythmia {

constexpr int groupKind = -1;
constexpr int pauseKind = 8;
constexpr int bradycardiaKind = 9;
constexpr int tachycardiaKind = 10;

// How a row of a kind shows the event after its time of day.
enum class RowDetail { None, BeatCount, Duration, PauseLength, RateAndDuration };

struct Category {
    int kind;
    const char* analysis;
    const char* eventsResult;
    const char* countResult;  // null where the page deletes nothing
    RowDetail detail;
};

// The category of a kind code, null for the group nodes and any other code.
const Category* categoryOf(int kind);

// The event list of a kind in the study, null when missing.
TEventList* eventListOf(const THolterStudy& study, int kind);
// The count result of a deletable kind (8, 9, 10), null otherwise or missing.
TValue* countOf(const THolterStudy& study, int kind);

bool isDeletable(int kind);

// One node of the tree in display order: its level, its kind code and the
// text before the count.
struct TreeNode {
    bool child;
    int kind;
    const char* text;
};
inline constexpr int nodeCount = 13;
extern const std::array<TreeNode, nodeCount> treeNodes;

// The translated node text with its count, as the tree shows it.
std::string nodeText(const THolterStudy& study, const TreeNode& node);

}  // namespace arrhythmia
