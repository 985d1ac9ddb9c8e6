/*
 * Prepares what the steps of one strip drawing share. The constructor derives the geometry, then
 * reads a window of samples for the channels drawn and stores their mean in the geometry. Later
 * lookups go through sample, which tries the window first and asks the signal otherwise. The beat
 * colours per column are filled separately by buildColumnColors, which has to run before a trace
 * looks them up.
 */
#include "components/LinearEcgFrame.h"

#include "components/BeatWalk.h"
#include "components/EcgDrawing.h"
#include "model/TBeatList.h"
#include "model/TSignal.h"
#include "platform/numbers/NumberText.h"

using platform::truncToInt;

// The parameters are kept by reference, so the object passed in must outlive the frame.
LinearEcgFrame::LinearEcgFrame(const LinearEcgParams& p, QSize size) : params(p) {
    strip::Input input;
    input.width = size.width();
    input.height = size.height();
    input.startTime = p.startTime;
    input.visibleTime = p.visibleTime;
    input.widthUnit = p.widthUnit;
    input.heightUnit = p.heightUnit;
    input.verticalOffset = p.verticalOffset;
    input.visible = p.visibleChannels;
    geometry = strip::makeGeometry(input, p.signal);
    if (p.signal == nullptr || p.visibleTime <= 0.0) return;
    recorded = {0, p.signal->getSampleCount()};
    for (int c = 0; c < strip::kMaxChannels; ++c) {
        if (!geometry.drawsChannel(c)) continue;
        readWindow(c);
        computeMean(c);
    }
}

void LinearEcgFrame::readWindow(int channel) {
    const int n = geometry.sampleCount;
    if (n < 0 || n > 50'000'000) return;
    std::vector<double> values(static_cast<std::size_t>(n) + 3);
    // One sample before the strip and two after its n are read as well, because the cubic trace
    // and the marker substitution need neighbours.
    params.signal->readSamples(channel, geometry.firstSample - 1, n + 3, values.data());
    window[channel].assign(values.begin(), values.end());
}

// The mean of the window's recorded samples (window[i] is sample s0 - 1 + i).
void LinearEcgFrame::computeMean(int channel) {
    const int n = geometry.sampleCount;
    if (n <= 0 || window[channel].size() < static_cast<std::size_t>(n) + 1) return;
    const RecordedSpan held = RecordedSpan::of(*params.signal, geometry.firstSample, n);
    if (held.empty()) return;
    long long sum = 0;
    // held counts from firstSample with its end excluded, while the window starts one sample
    // earlier: a span of 5 to 10 sums the window entries 6 to 10, five samples.
    for (int i = held.from + 1; i <= held.to; ++i)
        sum += window[channel][static_cast<std::size_t>(i)];
    geometry.mean[channel] = static_cast<int>(sum / (held.to - held.from));
}

int LinearEcgFrame::sample(int channel, int index) const {
    const long long offset = static_cast<long long>(index) - geometry.firstSample + 1;
    const auto& w = window[static_cast<std::size_t>(channel)];
    if (offset >= 0 && offset < static_cast<long long>(w.size()))
        return w[static_cast<std::size_t>(offset)];
    // Reached for samples beside the window, such as a caliper end off the strip, and for a
    // channel that is not drawn, whose window is empty.
    return params.signal != nullptr ? params.signal->getSample(channel, index) : 0;
}

int LinearEcgFrame::substituted(int channel, int index) const {
    const int value = sample(channel, index);
    if (value != params.signal->getMarkerValue()) return value;
    return (sample(channel, index - 1) + sample(channel, index + 1)) >> 1;
}

QRect LinearEcgFrame::section2graphic(const TBeat& beat) const {
    const double end = beat.time + beat.duration;
    const double stripEnd = params.startTime + params.visibleTime;
    if (end <= params.startTime || beat.time >= stripEnd) return QRect();
    const int left = geometry.x(std::max(beat.time, params.startTime));
    const int right = geometry.x(std::min(end, stripEnd));
    // A QRect made from two points includes both, hence right - 1. A beat whose two edges fall on
    // the same column gets width 0.
    return QRect(QPoint(left, 0), QPoint(right - 1, geometry.height - 1));
}

int LinearEcgFrame::hatchX(double t) const {
    if (params.visibleTime == 0.0) return 0;
    return truncToInt(geometry.width * (t - params.startTime) / params.visibleTime);
}

void LinearEcgFrame::buildColumnColors() {
    columnColors.clear();
    if (params.beatList == nullptr) return;
    columnColors.assign(static_cast<std::size_t>(std::max(geometry.width, 0)), -1);
    visitBeats(*params.beatList, params.startTime, params.startTime + params.visibleTime,
               [this](const TBeat& beat) {
                   if (!beat.counted) return;
                   const int color = ecgdraw::beatColor(beat, params.beatClassification,
                                                        params.colorCode, params.signalColor);
                   const QRect r = section2graphic(beat);
                   // Where two beats share a column, the one visited later sets its colour.
                   for (int x = std::max(r.left(), 0); x <= r.right() && x < geometry.width; ++x) {
                       columnColors[static_cast<std::size_t>(x)] = color;
                   }
               });
}
