#pragma once

// The role of the conclusion page: its "Datos" button tells whether the
// report summary shows beside it (the page raises DataToggled when it
// changes).
class IConclusionPage {
public:
    virtual ~IConclusionPage() = default;
    virtual bool isDataButtonDown() const = 0;
    virtual void setDataButtonDown(bool down) = 0;
};
