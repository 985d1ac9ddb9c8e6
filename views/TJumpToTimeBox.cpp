/*
 * Turns a typed clock time into a view start. The button and Enter share one handler, which asks
 * the page for its current view, lets jumpStartTime work out the start and hands that back through
 * moveTo.
 */
#include "views/TJumpToTimeBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/qt/guard/SlotGuard.h"
#include "platform/qt/windows/IUserPrompt.h"
#include "platform/qtcore/QtText.h"
#include "platform/text/Translation.h"
#include "views/JumpToTime.h"

TJumpToTimeBox::TJumpToTimeBox(QWidget* parent, std::function<View()> view,
                               std::function<void(double startTime)> moveTo)
    : QWidget(parent), view(std::move(view)), moveTo(std::move(moveTo)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QString::fromUtf8("Ir a horario"), this));
    edJumpToTime = new QLineEdit(this);
    // The first hour digit may stay blank, the other three are required; text() drops the blanks,
    // so an empty box reads ":".
    edJumpToTime->setInputMask(QStringLiteral("09:99;_"));
    edJumpToTime->setMaxLength(5);
    edJumpToTime->setFixedWidth(edJumpToTime->fontMetrics().horizontalAdvance("00:000") + 12);
    layout->addWidget(edJumpToTime);
    btJumpToTime = new QPushButton(QStringLiteral("->"), this);
    QFont bold = btJumpToTime->font();
    bold.setBold(true);
    btJumpToTime->setFont(bold);
    btJumpToTime->setFixedWidth(btJumpToTime->fontMetrics().horizontalAdvance("->") + 24);
    layout->addWidget(btJumpToTime);
    connect(btJumpToTime, &QPushButton::clicked, this,
            platform::guarded(this, &TJumpToTimeBox::btJumpToTimeClick));
    // With an input mask Qt emits this only for a complete entry, so an incomplete time reaches
    // the handler through the button alone.
    connect(edJumpToTime, &QLineEdit::returnPressed, this,
            platform::guarded(this, &TJumpToTimeBox::btJumpToTimeClick));
}

void TJumpToTimeBox::btJumpToTimeClick() {
    const View now = view();
    const std::string text = qtText::toStdString(edJumpToTime->text());
    const auto start = jumpStartTime(
        {text, edJumpToTime->isModified(), now.startTime, now.duration, now.recordingStart});
    if (!start) {
        platform::userPrompt().information(platform::translate("La hora ingresada no es válida"));
        edJumpToTime->setFocus();
        return;
    }
    moveTo(*start);
    // Lets the next jump tell whether the text was edited since this one; a refused time keeps its
    // mark.
    edJumpToTime->setModified(false);
}
