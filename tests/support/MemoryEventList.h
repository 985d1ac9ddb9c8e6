#pragma once

#include <memory>
#include <vector>

#include "model/THolterEvent.h"
#include "model/THolterEventList.h"

// An event list in memory that counts its saves.
class MemoryEventList : public THolterEventList {
public:
    int getCount() override { return static_cast<int>(events.size()); }
    THolterEvent* getEvent(int index) override {
        return events.at(static_cast<std::size_t>(index)).get();
    }
    THolterEvent* addEvent() override;
    void deleteEvent(int index) override { events.erase(events.begin() + index); }
    void save() override { ++saves; }

    std::vector<std::unique_ptr<THolterEvent>> events;
    int saves = 0;
};
