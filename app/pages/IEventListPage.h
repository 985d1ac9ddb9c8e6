#pragma once

// The role of the study events page: the study window reads the selected
// event when the page raises SelectEvent, and has the page refill its list
// after events were added elsewhere.
class IEventListPage {
public:
    virtual ~IEventListPage() = default;
    // The selected index in the study's event list; -1 when none is.
    virtual int selectedEventIndex() const = 0;
    virtual void updateEvents() = 0;
};
