#include "views/TFrameECG.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include "components/TLinearEcgDisplay.h"
#include "engine/detection/TDisplayFilterSettings.h"
#include "engine/detection/TECGFilter.h"
#include "model/TBeat.h"
#include "model/TBeatList.h"
#include "model/THolterStudy.h"
#include "model/TPacemakerFinder.h"
#include "model/TSignal.h"
#include "platform/NumberText.h"
#include "platform/Translation.h"
#include "platform/qt/QtText.h"
#include "platform/qt/WidgetTranslation.h"
#include "views/EcgPageParts.h"
#include "views/RecordingStartValue.h"
#include "views/TBeatsChangedObserver.h"
#include "views/TChannelButtons.h"
#include "views/TJumpToTimeBox.h"

namespace {

// The number of a scale item ("12.5"), point decimal; 0 when it is none.
double scaleValue(const QComboBox& box) {
    return platform::parseDouble(qtText::toStdString(box.currentText())).value_or(0.0);
}

}  // namespace

TFrameECG::TFrameECG(QWidget* parent) : QWidget(parent) {
    ecgDisplay = new TLinearEcgDisplay(this);
    ecgDisplay->setFocusPolicy(Qt::StrongFocus);
    ecgDisplay->installEventFilter(this);
    connect(ecgDisplay, &TLinearEcgDisplay::selectBeat, this, [this] { ecgDisplaySelectBeat(); });
    buildToolBar();
    platform::translateWidgetTree(this);
    ecgDisplay->setUnitLabels(platform::translate("seg."), platform::translate("mV."),
                              platform::translate("mm."));
}

TFrameECG::~TFrameECG() { detachStudy(); }

void TFrameECG::buildToolBar() {
    auto* bar = new QWidget(this);
    channelButtons = makeChannelButtons(bar, ecgDisplay);
    QHBoxLayout* row = toolBarRow(bar, channelButtons);
    jumpToTime = makeJumpBox(
        bar, ecgDisplay, [this] { return recordingDuration(); }, recordingStart);
    row->addWidget(jumpToTime);
    cbScale = addScale(*row, {"5", "10", "15", "20"}, "mm/mV", &TFrameECG::cbScaleChange);
    cbTimeScale = addScale(*row, {"12.5", "25", "50"}, "mm/seg", &TFrameECG::cbTimeScaleChange);
    sbAnnotations = addToggle(*row, "Anotaciones", true, &TFrameECG::checkAnnotationsClick);
    sbFilteredECG = addToggle(*row, "ECG Filtrado", false, &TFrameECG::checkFilteredECG);
    sbCalibrator = addToggle(*row, "Referencia", true, &TFrameECG::sbCalibratorClick);
    row->addStretch(1);
    stackPage(this, bar, ecgDisplay, *channelButtons);
}

QComboBox* TFrameECG::addScale(QHBoxLayout& row, const QStringList& items, const char* unit,
                               void (TFrameECG::*handler)()) {
    auto* box = new QComboBox(this);
    box->addItems(items);
    box->setCurrentIndex(1);  // the display's own units stand for the second item
    platform::keepUntranslated(box);
    row.addWidget(box);
    row.addWidget(new QLabel(QString::fromUtf8(unit), this));
    connect(box, &QComboBox::currentIndexChanged, this, [this, handler] { (this->*handler)(); });
    return box;
}

QToolButton* TFrameECG::addToggle(QHBoxLayout& row, const char* caption, bool down,
                                  void (TFrameECG::*handler)()) {
    auto* button = new QToolButton(this);
    button->setText(QString::fromUtf8(caption));
    button->setCheckable(true);
    button->setChecked(down);
    row.addWidget(button);
    connect(button, &QToolButton::clicked, this, [this, handler] { (this->*handler)(); });
    return button;
}

void TFrameECG::setStudy(THolterStudy* newStudy) {
    const auto start = parseRecordingStart(newStudy->recordingDateTime);
    if (!start || newStudy->signal == nullptr) return;
    study = newStudy;
    recordingStart = *start;
    TSignal* signal = study->signal;
    ecgFilter = std::make_unique<TECGFilter>(signal, TDisplayFilterSettings{});
    pacemakerFinder = makePacemakerFinder(signal);
    sbFilteredECG->setChecked(signal->getSampleRate() != 250);
    observer = std::make_unique<TBeatsChangedObserver>([this] { ecgDisplay->updateGraphic(); });
    study->addObserver(observer.get());
    bindStudyDisplay(*ecgDisplay, *study, pacemakerFinder.get(), recordingStart);
    channelButtons->setChannelCount(study->signal->getChannelCount());
}

void TFrameECG::detachStudy() {
    if (study != nullptr && observer) study->removeObserver(observer.get());
    study = nullptr;
}

double TFrameECG::recordingDuration() const {
    return study != nullptr ? study->signal->getDuration() : 0.0;
}

void TFrameECG::showBeat(int beatId) {
    TBeat beat;
    if (study == nullptr || study->beats == nullptr || !study->beats->getBeat(beatId, beat)) return;
    ecgDisplay->setSelectedBeatId(beatId);
    ecgDisplay->setStartTime(beat.getChannelValue(0, TBeat::FIDUCIAL) -
                             ecgDisplay->getVisibleTime() * 0.5);
}

void TFrameECG::cbScaleChange() {
    const double millimetresPerMillivolt = scaleValue(*cbScale);
    if (millimetresPerMillivolt > 0) ecgDisplay->setHeightUnit(10.0 / millimetresPerMillivolt);
}

void TFrameECG::cbTimeScaleChange() {
    const double millimetresPerSecond = scaleValue(*cbTimeScale);
    if (millimetresPerSecond > 0) ecgDisplay->setWidthUnit(25.0 / millimetresPerSecond);
}

void TFrameECG::checkAnnotationsClick() {
    ecgDisplay->setShowAnnotations(sbAnnotations->isChecked());
}

void TFrameECG::sbCalibratorClick() { ecgDisplay->setShowCalibrator(sbCalibrator->isChecked()); }

void TFrameECG::checkFilteredECG() {
    if (study == nullptr) return;
    ecgDisplay->setSignal(sbFilteredECG->isChecked() ? ecgFilter->getOutput() : study->signal);
}

void TFrameECG::ecgDisplaySelectBeat() {
    selectedBeatId = ecgDisplay->getSelectedBeatId();
    if (OnSelectBeat) OnSelectBeat(this);
}

void TFrameECG::ecgDisplayDblClick() {
    selectedBeatId = ecgDisplay->getSelectedBeatId();
    if (OnDblClickBeat) OnDblClickBeat(this);
}

bool TFrameECG::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ecgDisplay && event->type() == QEvent::MouseButtonDblClick) ecgDisplayDblClick();
    return QWidget::eventFilter(watched, event);
}
