/*
 * Shows a long recording as a page of stacked time lines and lets the user page, zoom and pick
 * beats. Settings and input end up in params, and changed then fits the scroll bar to them and
 * redraws; drawPicture hands the same params to the renderer. The bar feeds back: when its value
 * moves, scrollOnChange rewrites startTime and calls changed again. Beat stepping depends on
 * selecting() being true, because stepBeat and stepLine use the beat list unchecked.
 */
#include "components/TCompressedEcgDisplay.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "components/CompressedEcgRenderer.h"
#include "components/WheelDelta.h"
#include "model/TBeatList.h"
#include "model/TSignal.h"
#include "platform/numbers/NumberText.h"
#include "platform/qt/guard/SlotGuard.h"

using platform::truncToInt;

TCompressedEcgDisplay::TCompressedEcgDisplay(QWidget* parent)
    : TScrolledPicture(Qt::Vertical, parent) {
    QScrollBar* scroll = scrollBar();
    scroll->setRange(0, params.lineCount);
    scroll->setPageStep(params.lineCount);
    scroll->setSingleStep(1);
    // Fires for the user's moves and equally for the setValue and setMaximum calls made in
    // changed.
    connect(scroll, &QScrollBar::valueChanged, this,
            platform::guarded(this, &TCompressedEcgDisplay::scrollOnChange));
}

void TCompressedEcgDisplay::setSignal(TSignal* signal) {
    params.signal = signal;
    params.startTime = 0;
    updateScroll();
    changed();
}

void TCompressedEcgDisplay::setBeatList(TBeatList* beatList) {
    params.beatList = beatList;
    changed();
}

void TCompressedEcgDisplay::setBeatClassification(TBeatClassification* classification) {
    params.beatClassification = classification;
    changed();
}

void TCompressedEcgDisplay::setStartTime(double seconds) {
    params.startTime = seconds;
    changed();
}

void TCompressedEcgDisplay::setLineLength(double seconds) {
    // The negated comparison refuses NaN as well.
    if (!(seconds >= 10.0)) return;
    params.lineLength = seconds;
    updateScroll();
    changed();
}

void TCompressedEcgDisplay::setLineCount(int count) {
    if (count < 1) return;
    params.lineCount = count;
    updateScroll();
    changed();
}

bool TCompressedEcgDisplay::getVisibleChannel(int channel) const {
    return channel >= 0 && channel < 4 && params.visibleChannels[static_cast<std::size_t>(channel)];
}

void TCompressedEcgDisplay::setVisibleChannel(int channel, bool visible) {
    if (channel < 0 || channel >= 4 || getVisibleChannel(channel) == visible) return;
    params.visibleChannels[static_cast<std::size_t>(channel)] = visible;
    changed();
}

int TCompressedEcgDisplay::getVisibleChannelCount() const {
    if (params.signal == nullptr) return 0;
    // Counts only the flags of channels the signal has, and at most the four that the array holds.
    const auto end = params.visibleChannels.begin() + std::min(params.signal->getChannelCount(), 4);
    return static_cast<int>(std::count(params.visibleChannels.begin(), end, true));
}

double TCompressedEcgDisplay::getChannelHeight(int channel) const {
    return channel >= 0 && channel < 4 ? params.channelHeights[static_cast<std::size_t>(channel)]
                                       : 0.0;
}

void TCompressedEcgDisplay::setChannelHeight(int channel, double factor) {
    if (channel >= 0 && channel < 4)
        params.channelHeights[static_cast<std::size_t>(channel)] = factor;
}

void TCompressedEcgDisplay::setSignalStart(double dateTime) {
    params.signalStart = dateTime;
    changed();
}

void TCompressedEcgDisplay::setColorCode(const std::string& name, int color) {
    params.colorCode.setColor(name, color);
    changed();
}

void TCompressedEcgDisplay::drawPicture(QPainter& painter, QRect target) {
    // Focus and palette are read at draw time, so a change of either shows with the next drawing
    // and needs no setter.
    params.focused = hasFocus();
    params.frameLight = palette().color(QPalette::Light);
    params.frameDark = palette().color(QPalette::Dark);
    CompressedEcgRenderer::draw(painter, target, params);
}

double TCompressedEcgDisplay::duration() const {
    return params.signal != nullptr ? params.signal->getDuration() : 0.0;
}

int TCompressedEcgDisplay::scrollMaximum() const {
    const int total =
        params.signal != nullptr ? truncToInt(std::ceil(duration() / params.lineLength)) : 0;
    // A last partial line counts as a whole one: 95 s at 10 s per line makes 10 lines, and with 4
    // lines per page the highest position is 6.
    return total > params.lineCount ? total - params.lineCount : 0;
}

// Brings bar and picture in line with params. Setting the maximum or the value may run
// scrollOnChange inside this call and change startTime, so the drawing comes last.
void TCompressedEcgDisplay::changed() {
    scrollBar()->setPageStep(params.lineCount);
    scrollBar()->setMaximum(scrollMaximum());
    // With 10 s lines a startTime of 25 gives position 2. If the bar stood elsewhere,
    // scrollOnChange then sets startTime to 20; if it was already at 2, nothing is emitted and 25
    // stays.
    scrollBar()->setValue(truncToInt(std::floor(params.startTime / params.lineLength)));
    updateGraphic();
}

void TCompressedEcgDisplay::updateScroll() {
    if (params.signal == nullptr) return;
    // Moving the bar here runs scrollOnChange(0), which is what resets startTime after a new line
    // length or count.
    scrollBar()->setValue(0);
    scrollBar()->setMaximum(scrollMaximum());
}

// For whole-second line lengths the nested changed computes the same position again, so setValue
// emits nothing more and the recursion ends.
void TCompressedEcgDisplay::scrollOnChange(int position) {
    params.startTime = position * params.lineLength;
    changed();
}

void TCompressedEcgDisplay::selectionChanged() { emit selectBeat(); }

bool TCompressedEcgDisplay::selecting() const {
    return selectionMode == 1 && params.beatList != nullptr;
}

// Does not redraw; the paging keys call setStartTime right after it.
void TCompressedEcgDisplay::select(const TBeat& beat) {
    params.selectedBeatId = beat.id;
    selectionChanged();
}

// Walks from the selected beat to the nearest one marked counted. Running off the list returns
// before anything is stored, so selection and page stay.
void TCompressedEcgDisplay::stepBeat(bool forward) {
    TBeat beat;
    int id = params.selectedBeatId;
    do {
        const bool found = forward ? params.beatList->getNextBeat(id, beat)
                                   : params.beatList->getPreviousBeat(id, beat);
        if (!found) return;
        id = beat.id;
    } while (!beat.counted);
    params.selectedBeatId = beat.id;
    // The page follows by one line, not by a whole page, once the beat lies beyond its edge.
    if (forward && beat.time > params.startTime + page()) params.startTime += params.lineLength;
    if (!forward && beat.time < params.startTime) params.startTime -= params.lineLength;
    changed();
    selectionChanged();
}

void TCompressedEcgDisplay::stepLine(bool down) {
    TBeat current, beat;
    if (!params.beatList->getBeat(params.selectedBeatId, current)) return;
    // Searches one line length away, with half a beat of tolerance, so a beat in about the same
    // column still matches. From a beat at 12.0 s lasting 0.8 s with 10 s lines, down searches
    // after 21.6 s and up before 2.4 s.
    const bool found = down ? params.beatList->findFirstAfter(
                                  current.time - current.duration / 2 + params.lineLength, beat)
                            : params.beatList->findLastBefore(
                                  current.time + current.duration / 2 - params.lineLength, beat);
    if (!found) return;
    params.selectedBeatId = beat.id;
    if (down && beat.time > params.startTime + page()) params.startTime += params.lineLength;
    if (!down && beat.time < params.startTime) params.startTime -= params.lineLength;
    changed();
    selectionChanged();
}

void TCompressedEcgDisplay::keyPressEvent(QKeyEvent* event) {
    if (params.signal == nullptr) return;
    const bool keypad = event->modifiers().testFlag(Qt::KeypadModifier);
    // The arrow keys need a beat to start from; a negative id means none is selected.
    const bool current = selecting() && params.selectedBeatId >= 0;
    TBeat beat;
    switch (event->key()) {
        case Qt::Key_Plus:
            // Only the keypad's plus and minus zoom. The comma keeps changed under the same
            // condition.
            if (keypad && params.lineLength > 10) params.lineLength -= 10, changed();
            break;
        case Qt::Key_Minus:
            if (keypad && params.lineLength < 30) params.lineLength += 10, changed();
            break;
        case Qt::Key_PageDown:
            // Searched before startTime moves: two pages on from the old start is the end of the
            // next page.
            if (selecting() && params.beatList->findLastBefore(params.startTime + 2 * page(), beat))
                select(beat);
            // With a 100 s page of 10 s lines, a 250 s recording and startTime 100, this asks for
            // 200; the bar stops at its maximum of 15 lines, and scrollOnChange brings startTime
            // back to 150.
            setStartTime(duration() - page() > params.startTime
                             ? params.startTime + page()
                             : std::max(duration() - page(), 0.0));
            break;
        case Qt::Key_PageUp:
            if (selecting() && params.beatList->findFirstAfter(params.startTime - page(), beat))
                select(beat);
            setStartTime(params.startTime > page() ? params.startTime - page() : 0.0);
            break;
        case Qt::Key_Home:
            setStartTime(0);
            if (selecting()) params.selectedBeatId = 0, selectionChanged();
            // Draws again, since setStartTime drew with the old selection.
            changed();
            break;
        case Qt::Key_End:
            setStartTime(duration() > page() ? duration() - page() : 0.0);
            // Ids are used as list positions here; an empty list gives -1, no selection.
            if (selecting())
                params.selectedBeatId = params.beatList->getCount() - 1, selectionChanged();
            changed();
            break;
        case Qt::Key_Right:
            if (current) stepBeat(true);
            break;
        case Qt::Key_Left:
            if (current) stepBeat(false);
            break;
        case Qt::Key_Down:
            if (current) stepLine(true);
            break;
        case Qt::Key_Up:
            if (current) stepLine(false);
            break;
        default:
            break;
    }
    emit keyPressed(event->key(), event->modifiers());
}

void TCompressedEcgDisplay::wheelEvent(QWheelEvent* event) {
    // Accepted even without a signal, so the event does not go on to a parent widget.
    event->accept();
    if (params.signal == nullptr) return;
    const int delta = wheelDelta(*event);
    if (event->modifiers().testFlag(Qt::ShiftModifier)) {
        if (delta > 0 && params.lineLength > 10) params.lineLength -= 10;
        if (delta < 0 && params.lineLength < 30) params.lineLength += 10;
        changed();
    } else if (delta != 0) {
        // One line per event, however large the delta; the bar keeps the value in range and
        // redraws through scrollOnChange.
        scrollBar()->setValue(scrollBar()->value() + (delta > 0 ? -1 : 1));
    }
}

void TCompressedEcgDisplay::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    setFocus(Qt::MouseFocusReason);
    const QSize picture = pictureSize();
    // The max avoids a division by zero; a picture with fewer pixel rows than lines gives 0 and is
    // turned away below.
    const int lineHeight = picture.height() / std::max(params.lineCount, 1);
    if (!selecting() || lineHeight < 1 || picture.width() < 1) return;
    const QPointF pos = event->position();
    const int line = static_cast<int>(pos.y()) / lineHeight;
    const double t = (line + pos.x() / picture.width()) * params.lineLength + params.startTime;
    TBeat beat;
    if (!params.beatList->findBeatAt(t, beat)) return;
    params.selectedBeatId = beat.id;
    changed();
    selectionChanged();
}
