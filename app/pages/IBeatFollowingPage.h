#pragma once

// The role of a page that shows a beat picked elsewhere (beat data, average
// beat, beat classes): the study window hands it the beat. Showing it raises
// no page event.
class IBeatFollowingPage {
public:
    virtual ~IBeatFollowingPage() = default;
    virtual void selectBeat(int beatId) = 0;
};
