/*
 * Holds the work common to strip views: loading the window, storing it as text, tracing the
 * recorded samples and placing the clock labels. Derived views supply the geometry through
 * callbacks, point for a sample's position and place for a label, while the sample range and label
 * seconds are settled here.
 */
#include "report/TfrxStripView.h"

#include <algorithm>

#include "components/LabelText.h"
#include "platform/qtcore/QtText.h"
#include "report/text/DataTextReader.h"
#include "report/text/DataTextWriter.h"

namespace report {

void TfrxStripView::loadStrip(TSignal& signal, const TBeatList* beats, int count,
                              const std::vector<int>& channels) {
    std::vector<int> listed(channels.begin(),
                            channels.begin() + std::clamp<std::size_t>(count, 0, channels.size()));
    data.load(signal, beats, listed, startTime, viewTime);
}

// readStrip takes the fields in this same order, the strip data first; if that part fails, the
// five numbers keep their values.
void TfrxStripView::writeStrip(DataTextWriter& out) const {
    data.write(out);
    for (double v : {startTime, viewTime, baselineOffset, heightUnit, signalStart})
        out.writeDouble(v);
}

bool TfrxStripView::readStrip(DataTextReader& in) {
    if (!data.read(in)) return false;
    for (double* v : {&startTime, &viewTime, &baselineOffset, &heightUnit, &signalStart})
        in.readDouble(*v);
    return in.ok();
}

// A copy that is not a strip view is left as it is.
void TfrxStripView::carryInto(TfrxCustomGraphicView& copy) const {
    if (auto* strip = dynamic_cast<TfrxStripView*>(&copy)) strip->data.recorded = data.recorded;
}

int TfrxStripView::drawTrace(GdiCanvas& canvas, int first, double pulseSamples,
                             const std::function<QPoint(int)>& point) const {
    // With 2000 samples and a pulse of 40 the stretch ends at sample 1955. When too few samples
    // remain, it stays at first.
    int end = first;
    while (end < data.sampleCount - pulseSamples - 5 && end + 1 < data.sampleCount) ++end;
    // The held range counts from first, with its end excluded. Even when it is empty, end is
    // returned, so the pulse keeps its place.
    const RecordedSpan held = data.recorded.window(first, end - first + 1);
    if (held.empty()) return end;
    const QPoint start = point(first + held.from);
    canvas.moveTo(start.x(), start.y());
    for (int j = first + held.from + 1; j < first + held.to; ++j) {
        const QPoint p = point(j);
        canvas.lineTo(p.x(), p.y());
    }
    return end;
}

void TfrxStripView::drawClockLabels(GdiCanvas& canvas, const QRect& r, double secondsPerLabelWidth,
                                    const LabelPlacer& place) const {
    setFontStyle(canvas, true, QColor(128, 128, 128));
    int tw = canvas.textWidth("00:00:00"), th = canvas.textHeight("00:00:00");
    int step = labelStep(secondsPerLabelWidth);
    // signalStart counts in days and startTime in seconds, hence the division: 43200 s adds half a
    // day, which can move the date on.
    if (signalStart > 0)
        canvas.textOut(r.x() + 5, r.y() + r.height() - 2 * th - 5,
                       qtText::toQString(dateText(signalStart + startTime / 86400)));
    const double t0 = secondsSinceMidnight(signalStart, startTime);
    for (long long t : labelSeconds(t0, viewTime, step)) place(t, t0, tw, th);
}

}  // namespace report
