#pragma once

// The role of a page on which a beat is picked (ECG strip, full disclosure,
// beat classes): the study window reads the picked beat when the page raises
// SelectBeat or when another page follows the strip.
class IBeatPickingPage {
public:
    virtual ~IBeatPickingPage() = default;
    // The picked beat's id; -1 when none is.
    virtual int selectedBeatId() const = 0;
};
