#pragma once

#include <vector>

#include "model/TStudyFileNotice.h"
#include "storage/TFixedRecordBeatList.h"

class THolterStudy;

// What the signal and beat files of a processed study tell together when it
// opens, from what the beat file's reader found and the span the study was
// processed over (THolterStudy::spanToCheck):
// - the signal file is cut short when it holds less than the length
//   recorded (kept with the processed span, or shown by beats stored in
//   time order past its end): the beats past it belong to the lost part;
// - the beat file is damaged or cut short when it ends inside a record,
//   holds records past the signal that no cut of the signal explains, holds
//   fewer beats than it held at a save (THolterStudy::mostBeatsHeld), or
//   lacks beats its classes name;
// - the class file does not belong to the beat file when its classes name
//   beats that a beat file showing none of that damage, and whose count is
//   known, lacks; or when they leave beats of such a beat file in no class
//   while it holds just the beats it held at the last save.
// Where beats are found, or how long a stretch holds none, is no evidence.
// A study processed over part of its recording is told nothing for the rest.
class TStudyFileChecks {
public:
    // A signal file may end this much before the length recorded (the last
    // partial frame) without being cut.
    static constexpr double kSignalSlack = 1.0;

    static std::vector<TStudyFileNotice> of(const THolterStudy& study,
                                            const TFixedRecordBeatList::Findings& beatFile,
                                            int classMembersNamingNoBeat, int beatsInNoClass);
};
