/*
 * Keeps classes in a map that owns them, with one shared cursor for iteration, so only one walk
 * can run at a time. The pointers given out last until their class is deleted, merged away or
 * created again.
 */
#include "tests/support/MemoryBeatClassification.h"

#include <algorithm>

MemoryBeatClassification::MemoryBeatClassification(TSignal* signal, TBeatList* beatList)
    : TBeatClassification(signal, beatList),
      cursor(classes.end()),
      unclassified(0, signal, beatList),
      deleted(-1, signal, beatList) {}

TBeatClass* MemoryBeatClassification::getClass(int id) {
    // The fixed unclassified and deleted classes live outside the map and are not found here.
    const auto found = classes.find(id);
    return found == classes.end() ? nullptr : found->second.get();
}

TBeatClass* MemoryBeatClassification::createClass(int id) {
    auto& slot = classes[id];
    slot = std::make_unique<TBeatClass>(id, signal, beatList);
    maxId = std::max(maxId, id);
    return slot.get();
}

void MemoryBeatClassification::mergeClasses(int intoId, int fromId) {
    TBeatClass* into = getClass(intoId);
    TBeatClass* from = getClass(fromId);
    if (into == nullptr || from == nullptr || into == from) return;
    into->merge(*from);
    deleteClass(fromId);
}

void MemoryBeatClassification::deleteClass(int id) {
    const auto found = classes.find(id);
    if (found == classes.end()) return;
    // Erasing invalidates only the iterator to that entry, so the cursor steps past it first and a
    // walk may delete classes as it goes.
    if (cursor == found) ++cursor;
    classes.erase(found);
}

TBeatClass* MemoryBeatClassification::getFirstClass() {
    cursor = classes.begin();
    return getNextClass();
}

TBeatClass* MemoryBeatClassification::getNextClass() {
    if (cursor == classes.end()) return nullptr;
    return (cursor++)->second.get();
}
