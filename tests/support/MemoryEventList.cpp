/*
 * Owns events through pointers, so an event keeps its address while the list grows or others are
 * deleted.
 */
#include "tests/support/MemoryEventList.h"

THolterEvent* MemoryEventList::getEvent(int index) {
    if (index < 0 || index >= getCount()) return nullptr;
    return events[static_cast<std::size_t>(index)].get();
}

THolterEvent* MemoryEventList::addEvent() {
    // getCount() is taken before the push, so the event gets the index it lands on; deletions do
    // not renumber it.
    events.push_back(std::make_unique<THolterEvent>(getCount(), nullptr));
    return events.back().get();
}

void MemoryEventList::deleteEvent(int index) {
    if (index >= 0 && index < getCount()) events.erase(events.begin() + index);
}

void MemoryEventList::add(double start, double duration, const char* text, bool inReport) {
    THolterEvent& event = *addEvent();
    event.start = start;
    event.duration = duration;
    event.setText(text);
    event.inReport = inReport;
}
