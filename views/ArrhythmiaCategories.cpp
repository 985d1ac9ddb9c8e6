/*
 * Maps a kind code to its analysis, result names and row detail, and builds the tree captions from
 * them. A node's kind goes through categoryOf to a row of the constant table, whose names then
 * find the event list or the count in the study. nodeText joins the two halves of a caption: the
 * base text, with the analysis limit where the kind has one, and the number of events.
 */
#include "views/ArrhythmiaCategories.h"

#include "engine/analyses/TArrhythmiaAnalysis.h"
#include "engine/analyses/TPauseAnalysis.h"
#include "model/TEventList.h"
#include "model/THolterAnalysis.h"
#include "model/THolterStudy.h"
#include "model/TValue.h"
#include "platform/numbers/Formatting.h"
#include "platform/numbers/NumberText.h"
#include "platform/text/Translation.h"
#include "views/TranslatedPattern.h"

namespace arrhythmia {
namespace {

using enum RowDetail;

// The position of a row must equal its kind, because categoryOf indexes the array by kind without
// comparing the field. A non-null count name also makes the kind deletable.
constexpr std::array<Category, 11> categories{{
    {0, "PVC", "PAIR_EVENTS", nullptr, None},
    {1, "PVC", "TRIPLET_EVENTS", nullptr, None},
    {2, "PVC", "RUN_EVENTS", nullptr, BeatCount},
    {3, "BIGEMINY", "BIGEMINY_EVENTS", nullptr, Duration},
    {4, "TRIGEMINY", "TRIGEMINY_EVENTS", nullptr, Duration},
    {5, "PSVC", "PAIR_EVENTS", nullptr, None},
    {6, "PSVC", "TRIPLET_EVENTS", nullptr, None},
    {7, "PSVC", "RUN_EVENTS", nullptr, BeatCount},
    {pauseKind, "PAUSE", "PAUSE_EVENTS", "PAUSE_COUNT", PauseLength},
    {bradycardiaKind, "ARRHYTHMIA", "BRADY_EVENTS", "BRADY_COUNT", RateAndDuration},
    {tachycardiaKind, "ARRHYTHMIA", "TACHY_EVENTS", "TACHY_COUNT", RateAndDuration},
}};

template <class Result>
Result* resultOf(const THolterStudy& study, const char* analysisName, const char* resultName) {
    const THolterAnalysis* analysis = study.getAnalysis(analysisName);
    return analysis != nullptr ? analysis->getResultAs<Result>(resultName) : nullptr;
}

// The cast yields null both for a missing analysis and for one of another type, so callers need a
// single check.
template <class Analysis>
const Analysis* analysisOf(const THolterStudy& study, const char* name) {
    return dynamic_cast<const Analysis*>(study.getAnalysis(name));
}

// The base text of a leaf; nodes 10 to 12 carry the analysis parameter the
// study's analyses were built with (0 when the analysis is missing).
std::string baseText(const THolterStudy& study, const TreeNode& node) {
    if (node.kind == pauseKind) {
        const auto* pause = analysisOf<TPauseAnalysis>(study, "PAUSE");
        const double interval = pause != nullptr ? pause->getPauseInterval() : 0.0;
        // The number is already text when it goes in, formatted with one decimal to suit the %.1f
        // place it fills.
        return fillTranslatedPrintf(node.text, {platform::formatFloat("0.0", interval)});
    }
    if (node.kind == bradycardiaKind || node.kind == tachycardiaKind) {
        const auto* rhythm = analysisOf<TArrhythmiaAnalysis>(study, "ARRHYTHMIA");
        int limit = 0;
        if (rhythm != nullptr)
            limit = node.kind == bradycardiaKind ? rhythm->getBradycardiaLimit()
                                                 : rhythm->getTachycardiaLimit();
        return fillTranslatedPrintf(node.text, {platform::formatInt(limit)});
    }
    return platform::translate(node.text);
}

}  // namespace

// Each group row comes directly before its child rows, so a move must keep them together. The last
// three rows are not children yet carry a real kind, and so get a count.
const std::array<TreeNode, nodeCount> treeNodes{{
    {false, groupKind, "Eventos ventriculares"},
    {true, 0, "Pares ventriculares"},
    {true, 1, "Tripletas ventriculares"},
    {true, 2, "Taquicardias ventriculares"},
    {true, 3, "Bigeminismos"},
    {true, 4, "Trigeminismos"},
    {false, groupKind, "Eventos supra-ventriculares"},
    {true, 5, "Pares supra-ventriculares"},
    {true, 6, "Tripletas supra-ventriculares"},
    {true, 7, "Taquicardias supra-ventriculares"},
    {false, pauseKind, "Pausas RR > %.1f seg."},
    {false, bradycardiaKind, "Bradicardia < %i bpm"},
    {false, tachycardiaKind, "Taquicardia > %i bpm"},
}};

const Category* categoryOf(int kind) {
    // The bounds check turns groupKind (-1) into null before the cast to an unsigned index.
    if (kind < 0 || kind >= static_cast<int>(categories.size())) return nullptr;
    return &categories[static_cast<std::size_t>(kind)];
}

TEventList* eventListOf(const THolterStudy& study, int kind) {
    const Category* category = categoryOf(kind);
    if (category == nullptr) return nullptr;
    return resultOf<TEventList>(study, category->analysis, category->eventsResult);
}

TValue* countOf(const THolterStudy& study, int kind) {
    const Category* category = categoryOf(kind);
    if (category == nullptr || category->countResult == nullptr) return nullptr;
    return resultOf<TValue>(study, category->analysis, category->countResult);
}

// Having a count result is what marks a kind as deletable, so only 8, 9 and 10 pass.
bool isDeletable(int kind) {
    const Category* category = categoryOf(kind);
    return category != nullptr && category->countResult != nullptr;
}

std::string nodeText(const THolterStudy& study, const TreeNode& node) {
    if (node.kind == groupKind) return platform::translate(node.text);
    const TEventList* events = eventListOf(study, node.kind);
    // A missing list and an empty one both count as 0 and read as no events recorded.
    const std::size_t count = events != nullptr ? events->events.size() : 0;
    if (count == 0)
        return baseText(study, node) + platform::translate("  (no se registraron eventos)");
    return baseText(study, node) +
           fillTranslatedPrintf("  (%d eventos)",
                                {platform::formatInt(static_cast<long long>(count))});
}

}  // namespace arrhythmia
