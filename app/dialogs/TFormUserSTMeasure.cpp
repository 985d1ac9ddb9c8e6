/*
 * Lets the user place calipers on each channel's averaged beat and then measures the counted beats
 * of the study, storing each one back as it goes. exec prepares the session through FormShow, so
 * setStudy has to come first. btStartClick runs processBeats on the UI thread, and that loop
 * handles pending events between beats; the pause, stop, caliper and close handlers therefore run
 * inside it and steer it through `paused`, `stopRequested` and `measure`. Every ending goes
 * through done, which releases `measure`, so nothing may call done while the loop is still using
 * it.
 */
#include "app/dialogs/TFormUserSTMeasure.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>

#include "app/dialogs/WriteFailureText.h"
#include "model/TBeat.h"
#include "model/TBeatList.h"
#include "model/THolterStudy.h"
#include "model/TSignal.h"
#include "platform/Errors.h"
#include "platform/door/HeldFolders.h"
#include "platform/door/WriteOperation.h"
#include "platform/numbers/NumberText.h"
#include "platform/qt/guard/SlotGuard.h"
#include "platform/qt/loss/FolderLossTeller.h"
#include "platform/qt/windows/IUserPrompt.h"
#include "platform/qt/windows/ModalResult.h"
#include "platform/qt/windows/WidgetTranslation.h"
#include "platform/qt/windows/WindowOptions.h"
#include "platform/qtcore/QtText.h"
#include "platform/text/PrintfTemplate.h"
#include "platform/text/Translation.h"

namespace {

// The constructor reads the option under these two names and the destructor writes it back, so
// both must use the same pair.
constexpr const char* kUserSTSection = "FormUserSTMeasure";
constexpr const char* kRelativeToJ = "STLevelRelativeToJ";
// caliperGroups in the header has exactly three slots and is indexed up to this number, so the two
// have to change together.
constexpr int kLabelledChannels = 3;
// Redrawing at every beat would slow the run down; measureBeat redraws only at beat numbers
// divisible by this.
constexpr int kRedrawEvery = 10;
const QColor kCaliperColour(0x80, 0x80, 0x80);

using Caliper = TManualSTMeasure::Caliper;

}  // namespace

// The controls must exist before they can be translated or checked. setChecked doesn't emit
// clicked, so the handlers stay silent here, and FormShow passes the choice to the measurement
// later. With no stored option the ST point is chosen.
TFormUserSTMeasure::TFormUserSTMeasure(QWidget* parent) : QDialog(parent) {
    buildControls();
    platform::translateWidgetTree(this);
    const bool toJ = platform::WindowOptions().readBool(kUserSTSection, kRelativeToJ, false);
    (toJ ? rbSTLevelRelativeToJ : rbSTLevelRelativeToST)->setChecked(true);
}

// The radio buttons are still alive here, because child widgets are deleted later by the base
// class destructor. The catch matters because an exception leaving a destructor would end the
// program.
TFormUserSTMeasure::~TFormUserSTMeasure() {
    try {
        platform::WindowOptions().writeBool(kUserSTSection, kRelativeToJ, isRelativeToJ());
    } catch (const std::exception&) {
        // The option is a convenience; a read-only settings folder loses it.
    }
}

// ---- construction ----

void TFormUserSTMeasure::buildControls() {
    setWindowTitle("Medición manual de parámetros ST");
    lbStatus = new QLabel("Presione <Iniciar> para comenzar", this);
    gaugeProgress = new QProgressBar(this);
    gaugeProgress->setRange(0, 100);
    gaugeProgress->setFormat("%p%");
    btStart = new QPushButton("Iniciar", this);
    btPause = new QPushButton("Pausa", this);
    btStop = new QPushButton("Finalizar", this);
    btCancel = new QPushButton("Cancelar", this);
    connect(btStart, &QPushButton::clicked, this,
            platform::guarded(this, &TFormUserSTMeasure::btStartClick));
    connect(btPause, &QPushButton::clicked, this,
            platform::guarded(this, &TFormUserSTMeasure::btPauseClick));
    connect(btStop, &QPushButton::clicked, this,
            platform::guarded(this, &TFormUserSTMeasure::btStopClick));
    connect(btCancel, &QPushButton::clicked, this,
            platform::guarded(this, &TFormUserSTMeasure::btCancelClick));
    // Radio buttons with the same parent exclude each other automatically, so checking one
    // unchecks the other and no button group is needed.
    rbSTLevelRelativeToST = new QRadioButton("Punto ST", this);
    rbSTLevelRelativeToJ = new QRadioButton("Punto J", this);
    connect(rbSTLevelRelativeToST, &QRadioButton::clicked, this,
            platform::guarded(this, &TFormUserSTMeasure::rbSTLevelRelativeToSTClick));
    connect(rbSTLevelRelativeToJ, &QRadioButton::clicked, this,
            platform::guarded(this, &TFormUserSTMeasure::rbSTLevelRelativeToJClick));
    pbAverageBeatGrid = new QLabel(this);
    // redraw takes the picture size from this label. At 720 pixels, three channels get cells 240
    // pixels wide.
    pbAverageBeatGrid->setFixedSize(720, 240);
    QFont bold = pbAverageBeatGrid->font();
    // The bold font is set on the label because drawAverageBeats takes its font from there.
    bold.setBold(true);
    pbAverageBeatGrid->setFont(bold);
    auto* note = new QLabel(
        "NOTA: Puede ajustar los cursores de medición y cambiar el punto de referencia para el "
        "desnivel durante el procesamiento. Esto afectará a todos los latidos procesados a partir "
        "de la modificación.",
        this);
    note->setWordWrap(true);
    auto* reference = new QHBoxLayout;
    reference->addWidget(new QLabel("Referencia de desnivel ST:", this));
    reference->addWidget(rbSTLevelRelativeToST);
    reference->addWidget(rbSTLevelRelativeToJ);
    reference->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {btStart, btPause, btStop, btCancel}) buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildCaliperRow());
    layout->addWidget(pbAverageBeatGrid);
    layout->addLayout(reference);
    layout->addWidget(note);
    layout->addWidget(lbStatus);
    layout->addWidget(gaugeProgress);
    layout->addLayout(buttons);
}

// Above each of the first three cells its caption and the arrows of its
// ISO, J and ST calipers; a channel the recording lacks shows none.
QWidget* TFormUserSTMeasure::buildCaliperRow() {
    auto* row = new QWidget(this);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    for (int c = 0; c < kLabelledChannels; ++c) {
        caliperGroups[static_cast<std::size_t>(c)] = buildCaliperGroup(row, c);
        // Equal stretch keeps the groups over the cells below. A hidden group takes no space, so
        // with two channels each remaining group gets half the width, like the two cells.
        line->addWidget(caliperGroups[static_cast<std::size_t>(c)], 1);
    }
    return row;
}

// Row 0 holds the caption across nine columns; row 1 gives each caliper three columns: name, back,
// forward. The third caliper, k = 2, therefore sits in columns 6, 7 and 8. The channel counts from
// 0 in code and from 1 in the caption.
QWidget* TFormUserSTMeasure::buildCaliperGroup(QWidget* parent, int channel) {
    auto* group = new QWidget(parent);
    auto* grid = new QGridLayout(group);
    const char* names[] = {"ISO", "J", "ST"};
    const Caliper calipers[] = {Caliper::Iso, Caliper::J, Caliper::ST};
    grid->addWidget(
        new QLabel(qtText::toQString("Canal " + platform::formatInt(channel + 1)), group), 0, 0, 1,
        9);
    for (int k = 0; k < 3; ++k) {
        auto* back = new QPushButton("<", group);
        auto* forward = new QPushButton(">", group);
        back->setFixedWidth(24);
        forward->setFixedWidth(24);
        // Copied into a local so that the lambdas capture a value; the array and the loop variable
        // no longer exist when a button is clicked.
        const Caliper caliper = calipers[k];
        connect(back, &QPushButton::clicked, this,
                [this, channel, caliper] { caliperClick(channel, caliper, -1); });
        connect(forward, &QPushButton::clicked, this,
                [this, channel, caliper] { caliperClick(channel, caliper, +1); });
        grid->addWidget(new QLabel(names[k], group), 1, k * 3);
        grid->addWidget(back, 1, k * 3 + 1);
        grid->addWidget(forward, 1, k * 3 + 2);
    }
    return group;
}

// The radio button is this dialog's only record of the choice, so there is no second flag to keep
// in step.
bool TFormUserSTMeasure::isRelativeToJ() const { return rbSTLevelRelativeToJ->isChecked(); }

// ---- show ----

int TFormUserSTMeasure::exec() {
    // Preparing before the modal loop lets the error for a missing study reach the caller before a
    // window appears. A plain show would bypass this step and leave `measure` null.
    FormShow();
    return QDialog::exec();
}

void TFormUserSTMeasure::FormShow() {
    // Checked first, because the code below reads the study's signal and beats.
    if (study == nullptr)
        throw EFormError("TFormUserSTMeasure : no se determinó el estudio a procesar");
    gaugeProgress->setValue(0);
    btStart->setEnabled(true);
    btPause->setEnabled(false);
    btPause->setText(qtText::tr("Pausa"));
    // Finalizar and Pausa have a meaning only while a run is going, so they wait for btStartClick.
    btStop->setEnabled(false);
    btCancel->setEnabled(true);
    btCancel->setFocus();
    started = false;
    setResult(platform::dialogCode(platform::ModalResult::None));
    lbStatus->setText(qtText::tr("Presione <Iniciar> para comenzar"));
    for (int c = 0; c < kLabelledChannels; ++c)
        caliperGroups[static_cast<std::size_t>(c)]->setVisible(c <
                                                               study->signal->getChannelCount());
    // Each showing gets a new measurement object, since done released the last one. The reference
    // and the calipers are set before redraw, which draws the caliper positions.
    measure = std::make_unique<TManualSTMeasure>(*study->signal, study->classification);
    measure->setRelativeToJ(isRelativeToJ());
    measure->initCalipers(*study->beats);
    redraw();
}

// ---- the run ----

void TFormUserSTMeasure::btStartClick() {
    // The step with its cleanup: one answer while the folder cannot be reached.
    const platform::heldFolders::WriteOperation operation;
    started = true;
    // Left over from an earlier run, a set stopRequested would end this one before its first beat.
    stopRequested = false;
    paused = false;
    btStart->setEnabled(false);
    btPause->setEnabled(true);
    btStop->setEnabled(true);
    // Cancelar calls done directly, which would destroy `measure` while processBeats still uses
    // it. During a run the user ends it with Finalizar or by closing the window, and both only set
    // flags.
    btCancel->setEnabled(false);
    lbStatus->setText(qtText::tr("Procesando..."));
    bool ok = false;
    // While this is set, reject asks the loop to stop instead of closing the dialog.
    measuring = true;
    try {
        ok = processBeats();
    } catch (const platform::EFolderNotHeld& refusal) {
        platform::folderLossTeller::leaveToTheRoad(refusal);  // it stops there
        lbStatus->setText(qtText::tr("Procesamiento detenido."));
    } catch (const std::exception& error) {
        // A write that failed as the folder went is told as the loss.
        writeFailure::show(error, writeFailure::Road::Processing,
                           {platform::translate("Error durante el procesamiento: "), {}});
    } catch (...) {
        platform::userPrompt().error(
            platform::translate("Error no especificado durante el procesamiento"));
    }
    measuring = false;
    // Reached on every path once the loop is over. After an exception `ok` is still false, so the
    // result is Cancel. Beats stored before a stop or a failure are not taken back here.
    done(platform::dialogCode(ok ? platform::ModalResult::Ok : platform::ModalResult::Cancel));
}

// While paused the same beat stays current and the loop sleeps until an
// event comes (a click on Continuar, a caliper, a repaint).
bool TFormUserSTMeasure::processBeats() {
    measure->clear();
    TBeatList& beats = *study->beats;
    const int count = beats.getCount();
    TBeat beat;
    // With an empty beat list the loop body never runs and the method returns true, so the dialog
    // ends with Ok.
    bool current = beats.getFirstBeat(beat);
    while (current && !stopRequested) {
        // Beats that are not counted are passed over without measuring, but they still move the
        // progress bar.
        if (!paused && beat.counted) measureBeat(beat);
        // The factor is a long long because int arithmetic would overflow for beat numbers above
        // 21,474,836. The check on count avoids a division by zero.
        gaugeProgress->setValue(count > 0 ? static_cast<int>(beat.id * 100LL / count) : 0);
        // The buttons work during the run only because of this call. While paused it waits for an
        // event, so the loop doesn't keep the processor busy.
        QCoreApplication::processEvents(paused ? QEventLoop::WaitForMoreEvents
                                               : QEventLoop::AllEvents);
        // Pausa is clicked inside processEvents, after the current beat was measured. Say that is
        // beat 7: the loop stays on 7 without measuring it, and the click on Continuar, also
        // handled above, lets this line advance to 8. Beat 7 is thus measured exactly once.
        if (!paused) current = beats.getNextBeat(beat.id, beat);
    }
    lbStatus->setText(qtText::tr("Procesamiento finalizado."));
    return !stopRequested;
}

// measure works on the caller's beat, and setBeat then stores it in the list, so the order
// matters. An exception from either ends the run in btStartClick. A beat that is not counted
// doesn't get here: if number 20 is skipped, the next redraw comes at 30 at the earliest.
void TFormUserSTMeasure::measureBeat(TBeat& beat) {
    measure->measure(beat);
    if (beat.id % kRedrawEvery == 0) redraw();
    study->beats->setBeat(beat);
}

void TFormUserSTMeasure::btPauseClick() {
    // Only flips the flag; processBeats acts on it when the event handling returns.
    paused = !paused;
    btPause->setText(qtText::tr(paused ? "Continuar" : "Pausa"));
}

void TFormUserSTMeasure::caliperClick(int channel, Caliper caliper, int delta) {
    // Works before and during a run. `measure` is null when the dialog is not being shown, and a
    // move that moveCaliper rejects leaves the picture as it is.
    if (measure != nullptr && measure->moveCaliper(channel, caliper, delta)) redraw();
}

void TFormUserSTMeasure::rbSTLevelRelativeToSTClick() {
    // No redraw follows, because the drawing code doesn't read the reference point: the caption
    // gives the distance from J either way.
    if (measure != nullptr) measure->setRelativeToJ(false);
}

void TFormUserSTMeasure::rbSTLevelRelativeToJClick() {
    if (measure != nullptr) measure->setRelativeToJ(true);
}

// The run ends first: the dialog closes when it has.
void TFormUserSTMeasure::reject() {
    if (!measuring) {
        done(platform::dialogCode(platform::ModalResult::Cancel));
        return;
    }
    // The close request arrives inside processEvents, with processBeats still on the stack. The
    // flag ends the loop, and btStartClick then closes the dialog.
    stopRequested = true;
    paused = false;
}

void TFormUserSTMeasure::done(int result) {
    // The measurement is released before the dialog finishes, whatever the way out. From then on
    // the handlers find a null `measure` and do nothing.
    FormClose();
    QDialog::done(result);
}

void TFormUserSTMeasure::FormClose() { measure.reset(); }

// ---- drawing ----

void TFormUserSTMeasure::redraw() {
    pbAverageBeatGrid->setPixmap(QPixmap::fromImage(drawAverageBeats(pbAverageBeatGrid->size())));
}

std::string TFormUserSTMeasure::cellText(const TSTCalipers& calipers, int rate) {
    // The cast makes the division floating point; in integers, distances below one second would
    // give 0. The result is cut to whole milliseconds: 16 samples at rate 256 are 62.5 ms and read
    // "ST=J+62".
    const int ms = static_cast<int>(static_cast<double>(calipers.st - calipers.j) / rate * 1000.0);
    return fillPrintfTemplate("ST=J+%i", {platform::formatInt(ms)});
}

QImage TFormUserSTMeasure::drawAverageBeats(QSize size) const {
    QImage image(size, QImage::Format_RGB32);
    image.fill(palette().color(QPalette::Window));
    // Without a measurement or channels the picture is just the window's background colour.
    if (measure == nullptr || measure->getChannelCount() < 1) return image;
    const int n = measure->getChannelCount();
    // Integer division can leave a few pixels at the right edge in the background colour: 720
    // pixels over 7 channels give cells of 102 and a rest of 6.
    const int cellWidth = size.width() / n;
    QPainter painter(&image);
    painter.setFont(pbAverageBeatGrid->font());
    for (int c = 0; c < n; ++c) {
        const QRect cell(c * cellWidth, 0, cellWidth, size.height());
        painter.save();
        // The clip keeps a tall curve or a caption from running into the neighbouring cell;
        // restore lifts it again.
        painter.setClipRect(cell);
        drawAverageBeat(c, painter, cell);
        painter.restore();
    }
    // The separators come after the cells because each cell fills its whole area with white and
    // would paint over them.
    painter.setPen(QPen(palette().color(QPalette::Window), 2));
    for (int c = 1; c < n; ++c) painter.drawLine(c * cellWidth, 0, c * cellWidth, size.height());
    return image;
}

void TFormUserSTMeasure::drawAverageBeat(int channel, QPainter& painter, const QRect& cell) const {
    const TSignal& signal = *study->signal;
    const int left = cell.left();
    const int top = cell.top();
    painter.fillRect(cell, Qt::white);
    // Leaves a margin of 4 pixels on each side; the 4 added in xOf and yOf is the same margin.
    const int usable = cell.width() - 8;
    // The zero line lies at 60 percent of the usable height, leaving more room above than below.
    // For a cell 240 high, 232 * 6 / 10 gives 139.
    const int y0 = (cell.height() - 8) * 6 / 10;
    const int n = measure->getBeatLength();
    const double pixelsPerSecond = usable / (static_cast<double>(n) / signal.getSampleRate());
    // The vertical scale is tied to the horizontal one, so one mV is as tall as 0.4 s is wide.
    // With 232 usable pixels for one second of signal, that is 92.8 pixels per mV.
    const double pixelsPerMv = 2 * 0.2 * pixelsPerSecond;
    const TChannel* ch = signal.getChannel(channel);
    const double range = ch->getMax() - ch->getMin();
    const int bits = signal.getResolutionBits();
    // Fetched once, since yOf reads it for every point.
    const VectorPropio avg = measure->average(channel);
    // Multiplying before dividing keeps the precision: sample 100 of 200 over 232 pixels lands at
    // 116, whereas dividing first would give 0.
    auto xOf = [&](int k) { return left + 4 + k * usable / n; };
    auto yOf = [&](int k) {
        // range divided by 2 to the power of bits is the size of one sample step, and the shift
        // does that division. With 92.8 pixels per mV, range 10, 12 bits and an average of 100,
        // 92800 >> 12 gives 22 pixels. The value is subtracted because y grows downwards on the
        // screen.
        return top + 4 + y0 - (static_cast<int>(std::trunc(pixelsPerMv * range * avg[k])) >> bits);
    };
    painter.setPen(Qt::black);
    for (int k = 1; k < n; ++k) painter.drawLine(xOf(k - 1), yOf(k - 1), xOf(k), yOf(k));
    const TSTCalipers& calipers = measure->calipers(channel);
    const int a = measure->getAlignmentIndex();
    painter.setPen(kCaliperColour);
    // Calipers are stored as sample offsets from the alignment index, so that index is added
    // before conversion to pixels. With an index of 80, an offset of -20 marks sample 60.
    for (int offset : {calipers.iso, calipers.j, calipers.st})
        painter.drawLine(xOf(a + offset), top + 4, xOf(a + offset), top + cell.height() - 4);
    painter.drawText(QRect(left + cell.width() - 60, top + 5, 60, 20), Qt::AlignLeft | Qt::AlignTop,
                     qtText::toQString(cellText(calipers, signal.getSampleRate())));
}
