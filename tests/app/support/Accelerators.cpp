/*
 * Finds captions that share an accelerator key within one menu level or one window. The menu and
 * window functions gather captions, by recursing through actions or scanning child widgets, and
 * clashes() does the comparing for both. The items of a menu are compared apart from those of its
 * submenus, so a key used in two menus is no clash.
 */
#include "app/support/Accelerators.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <map>

#include "platform/qtcore/QtText.h"

namespace accelerators {

std::vector<std::string> clashes(const std::vector<QString>& captions) {
    std::map<QChar, QString> taken;
    std::vector<std::string> found;
    for (const QString& caption : captions) {
        const QChar key = qtText::acceleratorOf(caption);
        // Captions without an accelerator all yield the null key and would otherwise clash with
        // one another.
        if (key.isNull()) continue;
        // emplace keeps the first holder, so with "&Abrir", "&Ayuda" and "&Archivo" both later
        // captions are reported against "&Abrir".
        const auto [first, inserted] = taken.emplace(key, caption);
        if (!inserted)
            found.push_back(
                QString("%1: %2 / %3").arg(QString(key), first->second, caption).toStdString());
    }
    return found;
}

namespace {

void addMenuClashes(const QString& title, const QList<QAction*>& actions,
                    std::vector<std::string>& found) {
    std::vector<QString> captions;
    for (const QAction* action : actions) {
        if (action->isSeparator()) continue;
        captions.push_back(action->text());
        if (action->menu() != nullptr)
            addMenuClashes(action->text(), action->menu()->actions(), found);
    }
    for (const std::string& clash : clashes(captions))
        found.push_back(title.toStdString() + ": " + clash);
}

}  // namespace

std::vector<std::string> menuClashes(const QMenuBar& bar) {
    std::vector<std::string> found;
    addMenuClashes(QStringLiteral("menu bar"), bar.actions(), found);
    return found;
}

std::vector<std::string> windowClashes(const QWidget& window) {
    std::vector<QString> captions;
    // The search is recursive and takes in hidden widgets, so captions that are not on screen
    // together can still clash.
    for (const QWidget* widget : window.findChildren<QWidget*>()) {
        if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            captions.push_back(button->text());
        else if (const auto* label = qobject_cast<const QLabel*>(widget))
            captions.push_back(label->text());
        else if (const auto* group = qobject_cast<const QGroupBox*>(widget))
            captions.push_back(group->title());
    }
    return clashes(captions);
}

}  // namespace accelerators
