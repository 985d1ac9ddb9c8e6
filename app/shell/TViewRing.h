#pragma once

#include <functional>

#include "app/pages/StudyView.h"

// The view cycle of "Vista siguiente" / "Vista anterior": no page, the ring
// views of StudyViewTable in table order (compressedEcg ... qt), and back to
// no page. The first ring page found visible (in ring order) decides the
// step; with none visible (page area hidden, or the report shown) the step
// leaves "no page". The ECG strip, the beat data and the report are outside
// the ring.
class TViewRing {
public:
    struct Step {
        bool show;  // true: showView(view); false: hideView(view)
        StudyView view;
    };
    using IsVisible = std::function<bool(StudyView view)>;

    static Step next(const IsVisible& isVisible);
    static Step previous(const IsVisible& isVisible);
};
