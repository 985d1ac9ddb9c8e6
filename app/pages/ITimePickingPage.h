#pragma once

// The role of a page on which a time of the recording is picked (trends,
// hourly tables, HRV, QT, PR): read when the page raises SelectTime.
class ITimePickingPage {
public:
    virtual ~ITimePickingPage() = default;
    // The picked time as a date-time value, days.
    virtual double selectedTime() const = 0;
};
