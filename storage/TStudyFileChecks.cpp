#include "storage/TStudyFileChecks.h"

#include "model/TBeat.h"
#include "model/THolterStudy.h"
#include "model/TSignal.h"
#include "storage/TFixedRecordBeatList.h"
#include "storage/TRawFileBeatClassification.h"
#include "storage/TRawFileHolterEventList.h"

namespace {

using Problem = TStudyFileNotice::Problem;

void checkBeats(const THolterStudy& study, std::vector<TStudyFileNotice>& out) {
    const auto* beats = dynamic_cast<const TFixedRecordBeatList*>(study.beats);
    if (beats == nullptr || study.signal == nullptr) return;
    TStudyFileNotice notice;
    notice.problem = Problem::BeatsCutShort;
    notice.recordsRead = beats->getCount();
    notice.recordsLost = beats->beatsLeftOut();
    notice.signalSeconds = study.signal->getSampleCount() > 0 ? study.signal->getDuration() : 0.0;
    TBeat last;
    if (beats->getLastBeat(last)) notice.readUpTo = last.time + last.duration;
    const bool endsEarly = notice.signalSeconds - notice.readUpTo > TStudyFileChecks::kCutShortGap;
    if (beats->endedInsideARecord() || notice.recordsLost > 0 || endsEarly) out.push_back(notice);
}

void checkClasses(const THolterStudy& study, std::vector<TStudyFileNotice>& out) {
    auto* classes = dynamic_cast<TRawFileBeatClassification*>(study.classification);
    if (classes == nullptr || classes->setAsideCopy().empty()) return;
    TStudyFileNotice notice;
    notice.problem = Problem::ClassesDamaged;
    notice.recordsRead = classes->getClassCount();
    notice.recordsLost = classes->membersLeftOut();
    notice.keptAs = classes->setAsideCopy();
    out.push_back(notice);
}

void checkEvents(const THolterStudy& study, std::vector<TStudyFileNotice>& out) {
    auto* events = dynamic_cast<TRawFileHolterEventList*>(study.events);
    if (events == nullptr || events->setAsideCopy().empty()) return;
    TStudyFileNotice notice;
    notice.problem = Problem::EventsDamaged;
    notice.recordsRead = events->getCount();
    notice.recordsLost = events->unreadRecords();
    notice.keptAs = events->setAsideCopy();
    out.push_back(notice);
}

}  // namespace

std::vector<TStudyFileNotice> TStudyFileChecks::of(const THolterStudy& study,
                                                   const TStudyFileActions& actions) {
    std::vector<TStudyFileNotice> notices;
    if (actions.beats == TFileAction::Open) checkBeats(study, notices);
    if (actions.classification == TFileAction::Open) checkClasses(study, notices);
    if (actions.events == TFileAction::Open) checkEvents(study, notices);
    return notices;
}
