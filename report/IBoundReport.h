#pragma once

namespace report {

class Report;

// A report layout owned together with what its events and datasets call
// back into: whoever holds the bound report holds both, and the layout
// cannot outlive its handlers. UI thread only.
class IBoundReport {
public:
    virtual ~IBoundReport() = default;
    virtual Report& report() = 0;
};

}  // namespace report
