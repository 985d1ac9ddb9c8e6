#pragma once

#include <memory>
#include <vector>

#include "model/THolterEvent.h"
#include "model/THolterEventList.h"

// A study event list in memory that counts its saves.
class MemoryEventList : public THolterEventList {
public:
    int getCount() override { return static_cast<int>(events.size()); }
    THolterEvent* getEvent(int index) override;
    THolterEvent* addEvent() override;
    void deleteEvent(int index) override;
    void save() override { ++saves; }

    // Appends an event with its fields.
    void add(double start, double duration, const char* text, bool inReport);

    std::vector<std::unique_ptr<THolterEvent>> events;
    int saves = 0;
};
