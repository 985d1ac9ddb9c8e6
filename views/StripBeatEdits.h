#pragma once

#include <set>
#include <string>

class THolterStudy;
class TBeatList;

// The beat and RR edits of the ECG strip. The loops walk the selected beat
// indexes in ascending order, call the study without notification and end
// with one THolterStudy::setModified, which marks the results out of date and
// redraws every page once, also when no beat changed. A selected index the
// beat list does not hold ends the walk there. UI thread only.
namespace stripEdits {

// Marks every selected counted beat as a false beat.
void deleteBeats(THolterStudy& study, const std::set<int>& beatIds);
// Brings every selected false beat back into the unclassified class.
void undeleteBeats(THolterStudy& study, const std::set<int>& beatIds);
// Puts each selected beat alone into a new class with `label`, bringing a
// false beat back first; the walk stops at the first beat whose RR is not
// above 0, which keeps its class like the beats after it.
void reclassifyBeats(THolterStudy& study, const std::set<int>& beatIds, const std::string& label);
// Relabels the class of the beat when the beat counts and is in an ordinary
// class; otherwise nothing happens (no notification either).
void reclassifyClass(THolterStudy& study, int beatId, const std::string& label);

// Whether the RR before the beat can be annulled (a counted beat with RR > 0)
// or restored (a counted beat with RR <= 0); false for an unknown index.
bool canDeleteRR(const TBeatList& beats, int beatId);
bool canRestoreRR(const TBeatList& beats, int beatId);

}  // namespace stripEdits
