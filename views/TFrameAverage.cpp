/*
 * Draws the average of the beats leading up to a selected beat, for one channel, with movable
 * cursors and the measurements taken at them. setStudy makes an empty averager and selectBeat
 * replaces it with a filled one; updateView then copies the channel's average, measures it and
 * paints the scene into an image. The paint event only copies that image to the widget. Changes of
 * beat, time range or channel pass through updateView, cursor drags measure and draw again, and
 * scale, visibility or hover changes just redraw.
 */
#include "views/TFrameAverage.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "engine/detection/TBeatAverager.h"
#include "model/TBeat.h"
#include "model/TBeatList.h"
#include "model/TChannel.h"
#include "model/THolterStudy.h"
#include "model/TSignal.h"
#include "platform/numbers/NumberText.h"
#include "platform/qt/guard/SlotGuard.h"
#include "platform/qt/windows/WidgetTranslation.h"
#include "platform/qtcore/QtText.h"
#include "storage/EcgColorData.h"
#include "views/AverageBeatDrawing.h"
#include "views/EcgColorGroup.h"

namespace {

// The averager keeps at most this span of beats before the newest one.
constexpr double kAveragerSpan = 20.0;
constexpr double kMinScale = 0.001, kMaxScale = 1000.0;
// The hover distance of a cursor, pixels.
constexpr int kCursorReach = 4;

// The fallback also applies when the group has no usable value under that name.
int colorOr(const EcgColorData* group, const char* name, int fallback) {
    if (group == nullptr) return fallback;
    return EcgColorData::colorValue(group->colorBase, name).value_or(fallback);
}

}  // namespace

TFrameAverage::TFrameAverage(QWidget* parent, THolterDatabase* settings)
    : QWidget(parent),
      cursors(defaultAverageCursors()),
      measurements(defaultAverageMeasurements()) {
    pbAverageBeat = new QWidget(this);
    // Small enough that the measurement rows, 15 px apart, fit their box.
    QFont font = pbAverageBeat->font();
    font.setPixelSize(11);
    pbAverageBeat->setFont(font);
    // Without tracking, Qt sends moves only while a button is down, and no cursor could be
    // highlighted by hovering.
    pbAverageBeat->setMouseTracking(true);
    // The image covers the whole widget at each paint, so Qt need not clear the background first.
    pbAverageBeat->setAttribute(Qt::WA_OpaquePaintEvent);
    // pbAverageBeat is a plain QWidget; its painting and mouse moves are handled in eventFilter.
    pbAverageBeat->installEventFilter(this);
    buildToolBar();
    platform::translateWidgetTree(this);
    readColors(settings);
}

TFrameAverage::~TFrameAverage() = default;

void TFrameAverage::buildToolBar() {
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 2, 4, 2);
    row->addWidget(new QLabel(QStringLiteral("Canal"), bar));
    // A button group is exclusive by default. Channels and cursor sets need one group each, or
    // choosing a channel would release the cursor choice.
    auto* channels = new QButtonGroup(this);
    sbChannels = {addRadio(*row, *channels, "1°", &TFrameAverage::sbChannel1Click),
                  addRadio(*row, *channels, "2°", &TFrameAverage::sbChannel2Click),
                  addRadio(*row, *channels, "3°", &TFrameAverage::sbChannel3Click)};
    row->addSpacing(12);
    row->addWidget(new QLabel(QStringLiteral("Cursores"), bar));
    auto* groups = new QButtonGroup(this);
    btCursorsAll = addRadio(*row, *groups, "Todos", &TFrameAverage::btCursorsAllClick);
    btCursorsWave = addRadio(*row, *groups, "Ondas", &TFrameAverage::btCursorsWaveClick);
    btCursorsST = addRadio(*row, *groups, "ST", &TFrameAverage::btCursorsSTClick);
    row->addSpacing(12);
    row->addWidget(new QLabel(QStringLiteral("Escala (mV/cm)"), bar));
    edScale = new QLineEdit(QStringLiteral("1.0"), bar);
    edScale->setMaximumWidth(60);
    platform::keepUntranslated(edScale);
    row->addWidget(edScale);
    row->addWidget(new QLabel(QStringLiteral("Tiempo (seg.)"), bar));
    cbTimeRange = new QComboBox(bar);
    cbTimeRange->addItems({"5", "10", "15", "20", "30"});
    // Index 1 selects "10".
    cbTimeRange->setCurrentIndex(1);
    platform::keepUntranslated(cbTimeRange);
    row->addWidget(cbTimeRange);
    row->addStretch(1);
    for (QToolButton* bold : sbChannels) {
        QFont font = bold->font();
        font.setBold(true);
        bold->setFont(font);
    }
    sbChannels[0]->setChecked(true);
    btCursorsAll->setChecked(true);
    // Connected after the initial values are set, so that building the bar runs neither handler.
    // The radio buttons need no such care, as setChecked does not emit clicked.
    connect(edScale, &QLineEdit::textChanged, this,
            platform::guarded(this, &TFrameAverage::edScaleChange));
    connect(cbTimeRange, &QComboBox::currentIndexChanged, this,
            platform::guarded(this, &TFrameAverage::cbTimeRangeChange));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(bar);
    column->addWidget(pbAverageBeat, 1);
}

QToolButton* TFrameAverage::addRadio(QHBoxLayout& row, QButtonGroup& group, const char* caption,
                                     void (TFrameAverage::*handler)()) {
    auto* button = new QToolButton(this);
    button->setText(QString::fromUtf8(caption));
    button->setCheckable(true);
    button->setAutoRaise(true);
    group.addButton(button);
    row.addWidget(button);
    connect(button, &QToolButton::clicked, this, platform::guarded(this, handler));
    return button;
}

void TFrameAverage::readColors(THolterDatabase* settings) {
    // Without settings or a colour group, each colour keeps the value it already has.
    const EcgColorData* group = settings != nullptr ? currentColorGroup(*settings) : nullptr;
    backgroundColor = colorOr(group, "Background", backgroundColor);
    gridColor = colorOr(group, "Grid", gridColor);
    signalColor = colorOr(group, "Signal", signalColor);
}

void TFrameAverage::setStudy(THolterStudy* newStudy) {
    study = newStudy;
    // The averager exists only while the study has a signal; other methods rely on this and use
    // study->signal untested once they have an averager. The new one is empty until a beat is
    // selected.
    averager.reset();
    if (study != nullptr && study->signal != nullptr)
        averager =
            std::make_unique<TBeatAverager>(study->signal, study->classification, kAveragerSpan);
    const int channels = study != nullptr && study->signal ? study->signal->getChannelCount() : 0;
    for (int i = 0; i < 3; ++i) sbChannels[static_cast<std::size_t>(i)]->setEnabled(i < channels);
    updateView();
}

// The window is [t - timeWindow, t) with t the end of the selected beat; the
// averager itself drops beats older than its span.
void TFrameAverage::selectBeat(int beatId) {
    // The old averager is replaced only after the new one is completely filled. If filling throws,
    // the current beat id keeps its value as well. Without an averager just the id is remembered.
    if (averager) averager = averagedUpTo(beatId);
    currentBeatId = beatId;
    updateView();
}

// Into an averager of its own: a read refused on the way (the database
// folder does not answer) leaves the average shown whole, never in part.
std::unique_ptr<TBeatAverager> TFrameAverage::averagedUpTo(int beatId) const {
    auto filled =
        std::make_unique<TBeatAverager>(study->signal, study->classification, kAveragerSpan);
    TBeat beat;
    if (study->beats != nullptr && study->beats->getBeat(beatId, beat)) {
        // A selected beat at 100.0 with duration 0.8 and a window of 10 gives an end of 100.8:
        // beats from 90.8 up to, but not including, 100.8 are taken, the selected one among them.
        const double end = beat.time + beat.duration;
        bool found = study->beats->findFirstAfter(end - timeWindow, beat);
        // Ends at the first beat that starts at or after the end, which relies on the list running
        // in time order. Beats that do not count are passed over but do not end the walk.
        for (; found && beat.time < end; found = study->beats->getNextBeat(beat.id, beat))
            if (beat.counted) filled->addBeat(beat);
    }
    return filled;
}

void TFrameAverage::updateView() {
    // Measuring must come first, because the drawing reads the samples and measurements it leaves
    // behind.
    measureAverageBeat();
    drawAverageBeat();
}

double TFrameAverage::averageDuration() const {
    // Zero means that there is no average; the mouse handling tests for it before dividing by the
    // duration.
    if (!averager) return 0.0;
    return study->signal->samplesToSeconds(averager->getBeatLength());
}

int TFrameAverage::averagedBeatCount() const {
    return averager ? averager->getAveragedBeatCount() : 0;
}

void TFrameAverage::measureAverageBeat() {
    // Starting from an empty beat keeps no samples of an earlier study or channel. The measurement
    // below runs without an averager too, on that empty beat, and its :: picks the free function
    // instead of this method.
    averagedBeat = AveragedBeat{};
    if (averager) {
        const VectorPropio average = averager->getAverageBeat(channel);
        averagedBeat.samples.assign(average.data(), average.data() + average.count());
        averagedBeat.rate = study->signal->getSampleRate();
        const TChannel* source = study->signal->getChannel(channel);
        averagedBeat.millivoltsPerUnit = source != nullptr ? source->getScale() : 0.0;
    }
    ::measureAverageBeat(cursors, averagedBeat, measurements);
}

void TFrameAverage::drawAverageBeat() {
    buildPicture();
    pbAverageBeat->update();
}

void TFrameAverage::buildPicture() {
    cursors[kST].label = stCursorLabel(cursors);
    // QPainter cannot paint on a null image, so a widget without a size still gets one pixel.
    image = QImage(pbAverageBeat->size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setFont(pbAverageBeat->font());
    AverageBeatScene scene;
    // The scene borrows pointers to the page's samples, cursors and measurements; it is local and
    // used only for the one drawing call below.
    scene.samples = &averagedBeat.samples;
    scene.duration = averageDuration();
    const TChannel* source =
        study != nullptr && study->signal ? study->signal->getChannel(channel) : nullptr;
    scene.channelRange = source != nullptr ? source->getMax() - source->getMin() : 0.0;
    scene.resolutionBits =
        study != nullptr && study->signal ? study->signal->getResolutionBits() : 8;
    scene.scale = scale;
    scene.cursors = &cursors;
    scene.selectedCursor = selectedCursor;
    scene.measurements = &measurements;
    scene.background = backgroundColor;
    scene.grid = gridColor;
    scene.signal = signalColor;
    drawAverageBeatScene(painter, image.rect(), scene);
}

int TFrameAverage::hoveredCursor(int x, int plotWidth) const {
    const double duration = averageDuration();
    for (int i = 0; i < kCursorCount; ++i) {
        const CursorData& cursor = cursors[static_cast<std::size_t>(i)];
        // Needs a duration above 0, which the caller checks. In a plot 600 wide showing 0.8 s, a
        // cursor at 0.2 s stands at 150 and is hit from x 147 to 153. Where cursors overlap, the
        // one with the lowest index wins.
        const double at = std::trunc(plotWidth * cursor.time / duration);
        if (cursor.visible && std::abs(at - x) < kCursorReach) return i;
    }
    return -1;
}

// A drag starts with the button pressed over a highlighted cursor and moves
// it until the button is released; cursors may pass each other.
void TFrameAverage::pbAverageBeatMouseMove(int x, bool leftButtonDown) {
    const int plotWidth = pbAverageBeat->width() - AverageBeatScene::kBoxWidth;
    if (plotWidth > 0 && averageDuration() > 0) {
        // The highlighted cursor is not looked up again while the button is down, so a drag across
        // another cursor keeps hold of the first. A press beside the cursors moves nothing.
        if (leftButtonDown && selectedCursor >= 0) {
            // The clamp keeps the cursor inside the plot when the mouse leaves it: x = 700 in a
            // plot of 600 becomes 599.
            cursors[static_cast<std::size_t>(selectedCursor)].time =
                std::clamp(x, 0, plotWidth - 1) * averageDuration() / plotWidth;
            measureAverageBeat();
            drawAverageBeat();
        } else if (!leftButtonDown) {
            const int before = selectedCursor;
            selectedCursor = hoveredCursor(x, plotWidth);
            // The scene is redrawn only when the highlight changes, not at every mouse move.
            if (selectedCursor != before) drawAverageBeat();
        }
    }
    pbAverageBeat->setCursor(selectedCursor >= 0 ? Qt::SizeHorCursor : Qt::ArrowCursor);
}

void TFrameAverage::showCursors(bool waves, bool st) {
    for (int i = 0; i < kCursorCount; ++i)
        cursors[static_cast<std::size_t>(i)].visible = i < kFirstSTCursor ? waves : st;
    // A cursor that has just been hidden must lose the highlight, or the next drag would still
    // move it.
    if (selectedCursor >= 0 && !cursors[static_cast<std::size_t>(selectedCursor)].visible)
        selectedCursor = -1;
    drawAverageBeat();
}

void TFrameAverage::btCursorsAllClick() { showCursors(true, true); }

void TFrameAverage::btCursorsWaveClick() { showCursors(true, false); }

void TFrameAverage::btCursorsSTClick() { showCursors(false, true); }

void TFrameAverage::edScaleChange() {
    const auto value = platform::parseDouble(qtText::toStdString(edScale->text()));
    // Written as a negated range so that NaN, for which both comparisons are false, is refused as
    // well. Text that is half typed, such as an empty field or "0", leaves the last good scale in
    // use.
    if (!value || !(*value >= kMinScale && *value <= kMaxScale)) return;
    scale = *value;
    drawAverageBeat();
}

void TFrameAverage::channelClick(int index) {
    // The averager is asked for its result by channel, so switching needs no new pass over the
    // beats.
    channel = index;
    updateView();
}

void TFrameAverage::sbChannel1Click() { channelClick(0); }

void TFrameAverage::sbChannel2Click() { channelClick(1); }

void TFrameAverage::sbChannel3Click() { channelClick(2); }

void TFrameAverage::cbTimeRangeChange() {
    // "15" becomes 15. Selecting the current beat again then refills the averager with the new
    // window.
    timeWindow = platform::leadingInt(qtText::toStdString(cbTimeRange->currentText()));
    selectBeat(currentBeatId);
}

bool TFrameAverage::eventFilter(QObject* watched, QEvent* event) {
    if (watched != pbAverageBeat) return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::Paint) {
        // Resizing is noticed here: the picture is built again when its size no longer matches the
        // widget.
        if (image.size() != pbAverageBeat->size()) buildPicture();
        QPainter(pbAverageBeat).drawImage(0, 0, image);
        // True ends the event, so the widget's own paint handling does not run after the image is
        // drawn.
        return true;
    }
    if (event->type() == QEvent::MouseMove) {
        const auto* move = static_cast<QMouseEvent*>(event);
        const int x = static_cast<int>(move->position().x());
        const bool left = (move->buttons() & Qt::LeftButton) != 0;
        // This call comes straight from the event filter and not through a guarded connection, so
        // it gets its guard here.
        platform::guardSlot([this, x, left] { pbAverageBeatMouseMove(x, left); });
    }
    return QWidget::eventFilter(watched, event);
}
