#pragma once

#include <QWidget>

class QAction;
class QCommandLinkButton;

// The start page filling the main window while no study is open: the
// product title on a card and four command-link buttons that act through
// the main window's commands (caption, hint and enabled state follow the
// bound action; the note below each caption is the button's own). Its texts
// are translated with the main window.
class TFrameHome : public QWidget {
    Q_OBJECT
public:
    explicit TFrameHome(QWidget* parent = nullptr);

    // Binds the buttons to the new, open, organizer and exit commands.
    void bind(QAction* fileNew, QAction* fileOpen, QAction* fileOrganizer, QAction* fileExit);

    // The Alt keys the window's menu bar takes (lower case): a caption whose
    // accelerator is one of them shows without it, so the key opens the menu
    // rather than clashing with it.
    void setMenuKeys(const QString& keys);

    QCommandLinkButton* button(int index) const { return buttons[index]; }

private:
    void showCaption(int index);

    QCommandLinkButton* buttons[4] = {};
    QAction* bound[4] = {};
    QString menuKeys;
};
