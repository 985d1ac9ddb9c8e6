#include "tests/support/MemoryEventList.h"

THolterEvent* MemoryEventList::addEvent() {
    events.push_back(std::make_unique<THolterEvent>(getCount(), nullptr));
    return events.back().get();
}
