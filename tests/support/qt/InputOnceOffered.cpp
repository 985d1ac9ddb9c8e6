/*
 * Filters the whole application's events for the button being shown, then lets the dispatcher's
 * next awake signal run the callback.
 */
#include "InputOnceOffered.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <utility>

InputOnceOffered::InputOnceOffered(std::function<void(QPushButton& cancel)> send)
    : send(std::move(send)) {
    QCoreApplication::instance()->installEventFilter(this);
}

InputOnceOffered::~InputOnceOffered() { QCoreApplication::instance()->removeEventFilter(this); }

bool InputOnceOffered::eventFilter(QObject* watched, QEvent* event) {
    auto* button = qobject_cast<QPushButton*>(watched);
    // `offered` turns null if the button dies, so when that happens before the send, the next one
    // shown is taken instead.
    if (offered.isNull() && !hasSent && event->type() == QEvent::Show && button != nullptr &&
        button->text() == "Cancelar") {
        offered = button;
        connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, this,
                &InputOnceOffered::sendOffered, Qt::SingleShotConnection);
    }
    // The event is only watched: false lets it go on to its receiver.
    return false;
}

void InputOnceOffered::sendOffered() {
    if (offered.isNull()) return;
    send(*offered);
    hasSent = true;
}
