#pragma once

#include "model/TBeatList.h"

namespace storage {

// A beat list seen through without changing it: reads pass to the list,
// writes go nowhere (addBeat answers -1). For a pass that sums the beats
// into classes before anything may be written to their file. The list must
// outlive the view. UI thread only.
class ReadOnlyBeatList : public TBeatList {
public:
    explicit ReadOnlyBeatList(const TBeatList& beats) : beats(beats) {}

    int getCount() const override { return beats.getCount(); }
    bool getBeat(int index, TBeat& beat) const override { return beats.getBeat(index, beat); }
    int addBeat(const TBeat& /*beat*/) override { return -1; }
    void setBeat(const TBeat& /*beat*/) override {}
    void deleteBeat(int /*index*/) override {}
    void undeleteBeat(int /*index*/) override {}

private:
    const TBeatList& beats;
};

}  // namespace storage
