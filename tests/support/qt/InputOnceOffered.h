#pragma once

#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <functional>

// Runs `send` once, with the notice's Cancelar, once that button is shown,
// as the event loop's next pass begins (the wait's next serve, which holds
// what is posted): what it sends comes as the window system's input comes
// while the wait lasts.
class InputOnceOffered : public QObject {
public:
    explicit InputOnceOffered(std::function<void(QPushButton& cancel)> send);
    ~InputOnceOffered() override;
    InputOnceOffered(const InputOnceOffered&) = delete;
    InputOnceOffered& operator=(const InputOnceOffered&) = delete;

    // Whether `send` has run.
    bool sent() const { return hasSent; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void sendOffered();

    std::function<void(QPushButton&)> send;
    QPointer<QPushButton> offered;
    bool hasSent = false;
};
