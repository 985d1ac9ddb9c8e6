#pragma once

#include "storage/TFixedRecordBeatList.h"

// The beat list over a ".beats" file of the older layout: no header, one
// record of 20 + 52 x channels bytes per beat, no pacemaker-spike field (a
// beat read from it never has one). Opened when TRawFileBeatList's version
// probe answers 0. Modes and errors as TRawFileBeatList, without the version
// check; the content is not examined.
class TRawFileBeatListV00 : public TFixedRecordBeatList {
public:
    TRawFileBeatListV00(TSignal* signal, const char* path, int mode);
};
