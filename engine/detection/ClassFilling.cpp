#include "engine/detection/ClassFilling.h"

#include <algorithm>
#include <utility>

#include "model/TBeatClass.h"
#include "model/TBeatClassification.h"

// Walking the classes one after the other would walk the whole beat list and
// recording once per class, every small class a read of its own at each of
// its beats; one walk in beat order reads both front to back.
void fillClassesInBeatOrder(TBeatClassification& classification,
                            std::span<const ClassMembers> classes,
                            const ClassFillingProgress& progress) {
    const int n = static_cast<int>(classes.size());
    std::vector<TBeatClass*> targets;
    std::vector<std::size_t> awaited;
    std::vector<std::pair<int, int>> visits;  // beat id, position of its class
    targets.reserve(classes.size());
    awaited.reserve(classes.size());
    for (const ClassMembers& members : classes) {
        TBeatClass* target = classification.getClass(members.classId);
        targets.push_back(target != nullptr ? target : classification.createClass(members.classId));
        awaited.push_back(members.beatIds->size());
        for (int id : *members.beatIds)
            visits.emplace_back(id, static_cast<int>(targets.size()) - 1);
    }
    std::sort(visits.begin(), visits.end());
    int filled = 0;
    auto tell = [&] {
        ++filled;
        if (progress) progress(filled, n);
    };
    for (std::size_t k = 0; k < awaited.size(); ++k)
        if (awaited[k] == 0) tell();
    for (const auto& [id, k] : visits) {
        targets[static_cast<std::size_t>(k)]->addBeat(id);
        if (--awaited[static_cast<std::size_t>(k)] == 0) tell();
    }
}
