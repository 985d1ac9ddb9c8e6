/*
 * Shows one stretch of the recording as a scrolling trace, with zoom, beat selection and a caliper
 * under the mouse. Settings and input go into params, and changed then sets the horizontal bar in
 * tenths of a second and redraws; a bar position that differs from startTime comes back through
 * scrollOnChange. The span on screen is viewTime times widthUnit, so zooming goes through
 * setViewTime. Selection has two parts: selectedBeatId is the starting point for keys and shift
 * clicks, params.selectedBeats the set of marked beats.
 */
#include "components/TLinearEcgDisplay.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

#include "components/LinearEcgRenderer.h"
#include "components/WheelDelta.h"
#include "model/TBeatList.h"
#include "model/TSignal.h"
#include "platform/numbers/NumberText.h"
#include "platform/qt/guard/SlotGuard.h"

using platform::truncToInt;

TLinearEcgDisplay::TLinearEcgDisplay(QWidget* parent) : TScrolledPicture(Qt::Horizontal, parent) {
    // Moves without a pressed button have to arrive too, because hovering alone starts and ends
    // the caliper.
    setMouseTracking(true);
    connect(scrollBar(), &QScrollBar::valueChanged, this,
            platform::guarded(this, &TLinearEcgDisplay::scrollOnChange));
}

void TLinearEcgDisplay::setSignal(TSignal* signal) {
    params.signal = signal;
    updateScroll();
    changed();
}

void TLinearEcgDisplay::setBeatList(TBeatList* beatList) {
    params.beatList = beatList;
    changed();
}

void TLinearEcgDisplay::setBeatClassification(TBeatClassification* classification) {
    params.beatClassification = classification;
    changed();
}

void TLinearEcgDisplay::setStartTime(double seconds) {
    params.startTime = seconds;
    changed();
}

void TLinearEcgDisplay::setViewTime(double seconds) {
    // The limits hold for viewTime, before the unit is applied: 10 s at a widthUnit of 0.5 puts 5
    // s on screen.
    viewTime = std::clamp(seconds, 1.0, 60.0);
    params.visibleTime = viewTime * params.widthUnit;
    changed();
}

void TLinearEcgDisplay::setWidthUnit(double unit) {
    params.widthUnit = unit;
    setViewTime(viewTime);
}

void TLinearEcgDisplay::setHeightUnit(double unit) {
    params.heightUnit = unit;
    changed();
}

bool TLinearEcgDisplay::getVisibleChannel(int channel) const {
    return channel >= 0 && channel < 4 && params.visibleChannels[static_cast<std::size_t>(channel)];
}

void TLinearEcgDisplay::setVisibleChannel(int channel, bool visible) {
    if (channel < 0 || channel >= 4 || getVisibleChannel(channel) == visible) return;
    params.visibleChannels[static_cast<std::size_t>(channel)] = visible;
    changed();
}

int TLinearEcgDisplay::getVisibleChannelCount() const {
    if (params.signal == nullptr) return 0;
    const int channels = std::min(params.signal->getChannelCount(), 4);
    return static_cast<int>(std::count(params.visibleChannels.begin(),
                                       params.visibleChannels.begin() + channels, true));
}

void TLinearEcgDisplay::setInterpolateMode(TInterpolateMode mode) {
    params.interpolateMode = mode;
    changed();
}

void TLinearEcgDisplay::setSampleMarks(bool on) {
    params.sampleMarks = on;
    changed();
}

void TLinearEcgDisplay::setSignalStart(double dateTime) {
    params.signalStart = dateTime;
    changed();
}

void TLinearEcgDisplay::setShowAnnotations(bool on) {
    params.showAnnotations = on;
    changed();
}

void TLinearEcgDisplay::setShowCalibrator(bool on) {
    params.showCalibrator = on;
    changed();
}

void TLinearEcgDisplay::setColorCode(const std::string& name, int color) {
    params.colorCode.setColor(name, color);
    // A color of -1 is passed to the code table but does not reach the copies.
    if (color != -1) {
        // The three copies follow only these exact names.
        if (name == "Background") params.backgroundColor = color;
        if (name == "Signal") params.signalColor = color;
        if (name == "Grid") params.gridColor = color;
    }
    changed();
}

void TLinearEcgDisplay::setHighlight(double start, double end) {
    params.highlightStart = start;
    params.highlightEnd = end;
    changed();
}

void TLinearEcgDisplay::setSelectedBeatId(int id) {
    if (id == selectedBeatId) return;
    params.selectedBeats.clear();
    // A negative id leaves the set empty, which clears the selection.
    if (id >= 0) params.selectedBeats.insert(id);
    selectedBeatId = id;
    changed();
    selectionChanged();
}

void TLinearEcgDisplay::setSelectedBeats(const std::set<int>& ids) {
    if (ids == params.selectedBeats) return;
    // Only the set is replaced; selectedBeatId stays as it was.
    params.selectedBeats = ids;
    changed();
    selectionChanged();
}

// Stores only; the labels take effect with the next redraw.
void TLinearEcgDisplay::setUnitLabels(const std::string& seconds, const std::string& millivolts,
                                      const std::string& millimetres) {
    params.secondsLabel = seconds;
    params.millivoltsLabel = millivolts;
    params.millimetersLabel = millimetres;
}

bool TLinearEcgDisplay::hitTest(int x, int y, int& channel, int& sample) const {
    return LinearEcgRenderer::hitTest(params, pictureSize(), x, y, channel, sample);
}

void TLinearEcgDisplay::drawPicture(QPainter& painter, QRect target) {
    params.focused = hasFocus();
    params.frameLight = palette().color(QPalette::Light);
    params.frameDark = palette().color(QPalette::Dark);
    LinearEcgRenderer::draw(painter, target, params);
}

bool TLinearEcgDisplay::hasData() const {
    return params.signal != nullptr && params.signal->getBlockCount() > 0;
}

// Needs a signal; the callers test for one first.
double TLinearEcgDisplay::duration() const { return params.signal->getDuration(); }

void TLinearEcgDisplay::changed() {
    // Without a signal that has blocks, bar and picture stay as they are, though the setters have
    // already stored their value.
    if (!hasData()) return;
    const double visible = params.visibleTime;
    scrollBar()->setSingleStep(visible <= 1 ? 1 : truncToInt(visible));
    scrollBar()->setPageStep(truncToInt(visible * 10));
    // The last position shows the end of the recording and one second more.
    scrollBar()->setMaximum(duration() > visible ? truncToInt((duration() - visible + 1) * 10) : 0);
    // If the bar moves but is cut to its maximum, the position it reports differs from startTime
    // and scrollOnChange adopts it.
    scrollBar()->setValue(truncToInt(params.startTime * 10));
    updateGraphic();
}

void TLinearEcgDisplay::updateScroll() {
    if (params.signal == nullptr) return;
    const double visible = params.visibleTime;
    // Leaves out the extra second; changed sets the wider limit right afterwards when there is
    // data.
    scrollBar()->setMaximum(duration() > visible ? truncToInt((duration() - visible) * 10) : 0);
}

void TLinearEcgDisplay::scrollOnChange(int position) {
    // Stops the loop with changed and preserves finer start times: 12.34 s sets position 123,
    // which matches, so it is not cut to 12.3.
    if (truncToInt(params.startTime * 10) == position) return;
    params.startTime = position * 0.1;
    changed();
    emit timeChanged();
}

void TLinearEcgDisplay::selectionChanged() { emit selectBeat(); }

void TLinearEcgDisplay::zoom(double factor) {
    // Taken first, because setViewTime runs changed and may move startTime. Starting at 20 s with
    // 8 s on screen the centre is 24; a factor of 3/4 shows 6 s and starts at 21.
    const double centre = params.startTime + params.visibleTime / 2;
    setViewTime(viewTime * factor);
    params.startTime = centre - params.visibleTime / 2;
    changed();
}

double TLinearEcgDisplay::step() const {
    return params.visibleTime <= 1 ? 1.0 : 0.1 * params.visibleTime;
}

void TLinearEcgDisplay::stepForward() {
    // The last step is shortened to end flush with the recording: with 60 s recorded, 10 s on
    // screen and 1 s steps, 48.5 goes to 49.5 and then to 50.
    if (params.startTime + params.visibleTime < duration() - step()) {
        setStartTime(params.startTime + step());
    } else {
        setStartTime(duration() - params.visibleTime);
    }
}

void TLinearEcgDisplay::stepBack() {
    setStartTime(params.startTime > step() ? params.startTime - step() : 0.0);
}

bool TLinearEcgDisplay::selecting() const {
    return selectionMode == 1 && params.beatList != nullptr;
}

void TLinearEcgDisplay::pageForward() {
    TBeat beat;
    // Picks the beat from the old startTime, before the scrolling below changes it; the limit is
    // the end of the next page.
    if (selecting() &&
        params.beatList->findLastBefore(params.startTime + 2 * params.visibleTime, beat)) {
        selectedBeatId = beat.id;
        selectionChanged();
    }
    // Five steps of a fifth of the span animate the page change.
    for (int i = 0; i < 5 && params.startTime + params.visibleTime <= duration(); ++i) {
        // With 10 s on screen and 54 s recorded, 40 goes to 42, 44 and 46; the bar's limit turns
        // 46 into 45, and the loop ends because 55 is past the end.
        setStartTime(params.startTime + 0.2 * params.visibleTime);
    }
}

void TLinearEcgDisplay::pageBack() {
    TBeat beat;
    if (selecting() &&
        params.beatList->findFirstAfter(params.startTime - params.visibleTime, beat)) {
        selectedBeatId = beat.id;
        selectionChanged();
    }
    // From 3 s with 10 s on screen the steps give 1 and then -1, which the bar raises to 0, and
    // that ends the loop.
    for (int i = 0; i < 5 && params.startTime > 0; ++i) {
        setStartTime(params.startTime - 0.2 * params.visibleTime);
    }
}

// Moves the selection to the nearest counted beat in one direction; keepOthers adds it to the
// marked ones. The set is cleared only after a beat is found, so at either end of the list the
// selection survives. The beat list must exist, which keyPressEvent ensures through selecting().
void TLinearEcgDisplay::selectNextCounted(bool forward, bool keepOthers) {
    TBeat beat;
    int id = selectedBeatId;
    do {
        const bool found = forward ? params.beatList->getNextBeat(id, beat)
                                   : params.beatList->getPreviousBeat(id, beat);
        if (!found) return;
        id = beat.id;
    } while (!beat.counted);
    if (!keepOthers) params.selectedBeats.clear();
    // Scrolls just far enough to show the whole beat: one at 30.2 s lasting 0.8 s with 10 s on
    // screen puts the start at 21.0 s.
    if (forward && beat.time + beat.duration > params.startTime + params.visibleTime) {
        params.startTime = beat.time + beat.duration - params.visibleTime;
    }
    if (!forward && beat.time < params.startTime) params.startTime = beat.time;
    selectedBeatId = beat.id;
    params.selectedBeats.insert(beat.id);
    changed();
    selectionChanged();
}

void TLinearEcgDisplay::keyPressEvent(QKeyEvent* event) {
    if (params.signal == nullptr) return;
    const bool keypad = event->modifiers().testFlag(Qt::KeypadModifier);
    const bool ctrl = event->modifiers().testFlag(Qt::ControlModifier);
    switch (event->key()) {
        case Qt::Key_Plus:
            // Plus and minus on the main keyboard do not zoom; they are only reported through
            // keyPressed.
            if (keypad && params.visibleTime > 1) zoom(3.0 / 4.0);
            break;
        case Qt::Key_Minus:
            if (keypad && params.visibleTime < 60) zoom(4.0 / 3.0);
            break;
        case Qt::Key_PageDown:
            pageForward();
            break;
        case Qt::Key_PageUp:
            pageBack();
            break;
        case Qt::Key_Home:
            setStartTime(0);
            if (selecting()) selectedBeatId = 0, selectionChanged();
            changed();
            break;
        case Qt::Key_End:
            setStartTime(duration() - params.visibleTime);
            // Ids count as list positions; an empty list gives -1, and the arrow keys then do
            // nothing in selection mode.
            if (selecting()) selectedBeatId = params.beatList->getCount() - 1, selectionChanged();
            changed();
            break;
        case Qt::Key_Up:
            params.verticalOffset -= 1, changed();
            break;
        case Qt::Key_Down:
            params.verticalOffset += 1, changed();
            break;
        case Qt::Key_Right:
            // Outside selection mode the arrows scroll. In it they move only from an existing
            // beat, and Ctrl keeps the beats already marked.
            if (!selecting())
                stepForward();
            else if (selectedBeatId >= 0)
                selectNextCounted(true, ctrl);
            break;
        case Qt::Key_Left:
            if (!selecting())
                stepBack();
            else if (selectedBeatId >= 0)
                selectNextCounted(false, ctrl);
            break;
        default:
            break;
    }
    // Sent for handled and unhandled keys alike, after the display has acted.
    emit keyPressed(event->key(), event->modifiers());
}

void TLinearEcgDisplay::wheelEvent(QWheelEvent* event) {
    event->accept();
    if (params.signal == nullptr) return;
    const int delta = wheelDelta(*event);
    if (event->modifiers().testFlag(Qt::ShiftModifier)) {
        if (delta > 0 && params.visibleTime > 1) zoom(3.0 / 4.0);
        if (delta < 0 && params.visibleTime < 60) zoom(4.0 / 3.0);
    } else if (delta > 0) {
        stepForward();
    } else if (delta < 0) {
        stepBack();
    }
    // scrollOnChange stays silent when startTime already matches the bar, so the wheel announces
    // the time itself.
    emit timeChanged();
}

void TLinearEcgDisplay::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    if (selecting()) selectAtClick(*event);
}

void TLinearEcgDisplay::selectAtClick(const QMouseEvent& event) {
    // Half way across a 600 pixel widget that shows 10 s from 20 s on, this gives 25 s.
    const double t = event.position().x() * params.visibleTime / width() + params.startTime;
    TBeat b;
    const bool found = params.beatList->findBeatAt(t, b);
    const bool ctrl = event.modifiers().testFlag(Qt::ControlModifier);
    if (!found) {
        // The owner's popup menu opens on the same click and acts on the beat
        // the search ended on, the one nearest the click.
        if (event.button() == Qt::RightButton && selectedBeatId != -1 &&
            params.beatList->getCount() > 0) {
            params.selectedBeats = {b.id};
            selectedBeatId = b.id;
        }
        return;
    }
    // Other buttons pressed on a beat leave the selection alone.
    if (event.button() != Qt::LeftButton) return;
    // After this clear the erase below finds nothing, so a plain click selects the beat; only a
    // Ctrl click can take one out.
    if (!ctrl) params.selectedBeats.clear();
    if (event.modifiers().testFlag(Qt::ShiftModifier) && selectedBeatId != -1) {
        selectRange(selectedBeatId, b);
    } else if (params.selectedBeats.erase(b.id) > 0) {
        // The removed beat remains the anchor for a later shift click as long as others are
        // marked.
        selectedBeatId = params.selectedBeats.empty() ? -1 : b.id;
    } else {
        selectedBeatId = b.id;
        params.selectedBeats.insert(b.id);
    }
    changed();
    selectionChanged();
}

// Marks the beats from the target to the anchor, both included and counted or not: with
// consecutive ids, anchor 3 and target 6 add 6, 5, 4 and 3. The direction comes from comparing
// ids, so ids must rise in list order. The target becomes the anchor of the next range.
void TLinearEcgDisplay::selectRange(int anchorId, const TBeat& target) {
    selectedBeatId = target.id;
    TBeat beat = target;
    params.selectedBeats.insert(beat.id);
    while (beat.id != anchorId) {
        const bool found = anchorId < beat.id ? params.beatList->getPreviousBeat(beat.id, beat)
                                              : params.beatList->getNextBeat(beat.id, beat);
        if (!found) break;
        params.selectedBeats.insert(beat.id);
    }
}

void TLinearEcgDisplay::mouseMoveEvent(QMouseEvent* event) { updateCaliper(*event); }

// A hit on the trace starts the caliper with both ends on one sample. While the left button is
// held the end follows the pointer, but only on the channel it began on; leaving the trace during
// a drag keeps the last end. The caliper goes away when the pointer misses the trace with the
// button up.
void TLinearEcgDisplay::updateCaliper(const QMouseEvent& event) {
    int channel = 0, sample = 0;
    const QPoint pos = event.position().toPoint();
    const bool hit = hitTest(pos.x(), pos.y(), channel, sample);
    const bool left = event.buttons().testFlag(Qt::LeftButton);
    CaliperState& cal = params.caliper;
    if (!cal.active) {
        if (hit) cal = CaliperState{true, left, channel, sample, sample};
    } else {
        cal.dragging = left;
        if (hit && left && channel == cal.channel) cal.endSample = sample;
        if (!hit && !left) cal.active = false;
    }
    updateGraphic();
}
