#include "storage/TStudyFileChecks.h"

#include <algorithm>

#include "model/TBeat.h"
#include "model/TBeatList.h"
#include "model/THolterStudy.h"
#include "model/TSignal.h"

namespace {

using Problem = TStudyFileNotice::Problem;

double signalSecondsOf(const THolterStudy& study) {
    const TSignal* signal = study.signal;
    return signal != nullptr && signal->getSampleCount() > 0 ? signal->getDuration() : 0.0;
}

// The length recorded: as kept when the study was processed, otherwise as
// far as beats stored in time order reach.
double recordedSeconds(const THolterStudy::ProcessedSpan& span,
                       const TFixedRecordBeatList::Findings& beatFile) {
    if (span.recorded > 0.0) return span.recorded;
    const bool beatsShowIt = beatFile.pastTheSignal > 0 && beatFile.pastTheSignalInOrder;
    return beatsShowIt ? beatFile.storedUpTo : 0.0;
}

}  // namespace

std::vector<TStudyFileNotice> TStudyFileChecks::of(const THolterStudy& study,
                                                   const TFixedRecordBeatList::Findings& beatFile,
                                                   int classMembersNamingNoBeat) {
    std::vector<TStudyFileNotice> notices;
    if (study.signal == nullptr || study.beats == nullptr) return notices;
    const double signalSeconds = signalSecondsOf(study);
    const THolterStudy::ProcessedSpan span = study.spanToCheck();
    const double recorded = recordedSeconds(span, beatFile);
    const bool signalCut = recorded - signalSeconds > kSignalSlack;
    if (signalCut) {
        TStudyFileNotice notice;
        notice.problem = Problem::SignalCutShort;
        notice.readUpTo = signalSeconds;
        notice.recordedSeconds = recorded;
        notice.recordsLost = beatFile.pastTheSignal;
        notices.push_back(notice);
    }

    TStudyFileNotice notice;
    notice.problem = Problem::BeatsCutShort;
    notice.recordsRead = study.beats->getCount();
    TBeat last;
    if (study.beats->getLastBeat(last)) notice.readUpTo = last.time + last.duration;
    notice.spanStart = span.start;
    notice.spanEnd = std::min(span.end, signalSeconds);
    notice.recordedSeconds = signalSeconds;
    notice.keptAs = beatFile.keptAs;
    const bool unfit = beatFile.pastTheSignal > 0 && (!signalCut || !beatFile.pastTheSignalInOrder);
    if (unfit) notice.recordsLost = beatFile.pastTheSignal;
    if (!signalCut) notice.membersDropped = classMembersNamingNoBeat;
    const bool endsEarly = notice.spanEnd - notice.readUpTo > kCutShortGap;
    if (beatFile.endedInsideARecord || unfit || notice.membersDropped > 0 || endsEarly)
        notices.push_back(notice);
    return notices;
}
