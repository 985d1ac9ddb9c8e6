#include "storage/TStudyFileChecks.h"

#include <algorithm>

#include "model/TBeat.h"
#include "model/TBeatList.h"
#include "model/THolterStudy.h"
#include "model/TSignal.h"

namespace {

using NoticeProblem = TStudyFileNotice::Problem;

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
                                                   int classMembersNamingNoBeat,
                                                   int beatsInNoClass) {
    std::vector<TStudyFileNotice> notices;
    if (study.signal == nullptr || study.beats == nullptr) return notices;
    const double signalSeconds = signalSecondsOf(study);
    const THolterStudy::ProcessedSpan span = study.spanToCheck();
    const double recorded = recordedSeconds(span, beatFile);
    const bool signalCut = recorded - signalSeconds > kSignalSlack;
    if (signalCut) {
        TStudyFileNotice notice;
        notice.problem = NoticeProblem::SignalCutShort;
        notice.readUpTo = signalSeconds;
        notice.recordedSeconds = recorded;
        notice.recordsLost = beatFile.pastTheSignal;
        notices.push_back(notice);
    }

    const int membersDropped = signalCut ? 0 : classMembersNamingNoBeat;
    const bool unfit = beatFile.pastTheSignal > 0 && (!signalCut || !beatFile.pastTheSignalInOrder);
    const int beatsHeld = study.beats->getCount() + beatFile.pastTheSignal;
    const bool lostBeats = study.mostBeatsHeld >= 0 && beatsHeld < study.mostBeatsHeld;
    const bool beatFileWhole = !beatFile.endedInsideARecord && !unfit && !lostBeats;
    // Class members naming beats the beat file lacks come from beats it lost
    // or from a class file written for a longer beat file (another
    // recording's). A beat file that ends on a record boundary, holds nothing
    // out of place and still holds the most beats it ever held (kept with the
    // study at each save) lost none: the class file is the one that does not
    // belong. Without that count (a study last saved before it was kept)
    // nothing tells the two apart and the beat file is told, as the file a
    // new processing remakes. A stretch without beats tells nothing: the
    // electrodes often come off before the recorder stops.
    // The mirror: a class file written for a shorter beat file leaves beats
    // in no class. Processing puts every beat it finds in a class (the
    // deleted-beats or unclassified one at least), every review edit moves a
    // beat from one class into another, and review adds no beat; so beats in
    // no class beside a beat file whole with the count of the last save come
    // from another class file. A beat file holding more than that count was
    // changed after the save: nothing tells which file is the odd one.
    const int beatsLeftOut =
        beatFileWhole && study.beats->getCount() == study.mostBeatsHeld ? beatsInNoClass : 0;
    if ((membersDropped > 0 && beatFileWhole && study.mostBeatsHeld >= 0) || beatsLeftOut > 0) {
        TStudyFileNotice notice;
        notice.problem = NoticeProblem::ClassesForeign;
        notice.recordsRead = study.beats->getCount();
        notice.membersDropped = membersDropped;
        notice.beatsInNoClass = beatsLeftOut;
        notices.push_back(notice);
        return notices;
    }
    if (beatFileWhole && membersDropped == 0) return notices;

    TStudyFileNotice notice;
    notice.problem = NoticeProblem::BeatsCutShort;
    notice.recordsRead = study.beats->getCount();
    TBeat last;
    if (study.beats->getLastBeat(last)) notice.readUpTo = last.time + last.duration;
    notice.spanStart = span.start;
    notice.spanEnd = std::min(span.end, signalSeconds);
    notice.recordedSeconds = signalSeconds;
    notice.keptAs = beatFile.keptAs;
    if (unfit) notice.recordsLost = beatFile.pastTheSignal;
    notice.membersDropped = membersDropped;
    notices.push_back(notice);
    return notices;
}
