/*
 * Replaces the texts shown by a tree of Qt objects with their translations, in place. The walk
 * goes from the root down through the children, finding by casts which kinds of text an object
 * carries. The text found is itself the lookup key, so a second walk would look up the already
 * translated words.
 */
#include "platform/qt/WidgetTranslation.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QCommandLinkButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>

#include "platform/qt/QtText.h"

namespace platform {

namespace {

const char* const kUntranslated = "reridavoUntranslated";

QString translated(const QString& text) {
    return text.isEmpty() ? text : qtText::tr(qtText::toStdString(text));
}

void translateWidgetTexts(QWidget& widget) {
    widget.setWindowTitle(translated(widget.windowTitle()));
    widget.setToolTip(translated(widget.toolTip()));
    widget.setStatusTip(translated(widget.statusTip()));
    widget.setWhatsThis(translated(widget.whatsThis()));
}

void translateContents(QObject& object) {
    // The casts are not exclusive: a QCommandLinkButton is also a QAbstractButton, so it has both
    // its text and its description translated.
    if (auto* label = qobject_cast<QLabel*>(&object)) label->setText(translated(label->text()));
    if (auto* button = qobject_cast<QAbstractButton*>(&object))
        button->setText(translated(button->text()));
    if (auto* link = qobject_cast<QCommandLinkButton*>(&object))
        link->setDescription(translated(link->description()));
    if (auto* group = qobject_cast<QGroupBox*>(&object))
        group->setTitle(translated(group->title()));
    if (auto* edit = qobject_cast<QLineEdit*>(&object))
        edit->setPlaceholderText(translated(edit->placeholderText()));
    if (auto* menu = qobject_cast<QMenu*>(&object)) menu->setTitle(translated(menu->title()));
    if (auto* combo = qobject_cast<QComboBox*>(&object)) {
        for (int i = 0; i < combo->count(); ++i)
            combo->setItemText(i, translated(combo->itemText(i)));
    }
    if (auto* tabs = qobject_cast<QTabWidget*>(&object)) {
        for (int i = 0; i < tabs->count(); ++i) tabs->setTabText(i, translated(tabs->tabText(i)));
    }
}

void translateAction(QAction& action) {
    action.setText(translated(action.text()));
    action.setToolTip(translated(action.toolTip()));
    action.setStatusTip(translated(action.statusTip()));
}

void translateObject(QObject& object) {
    // The mark is tested before the child loop, so it shields the whole subtree; an object without
    // the property gives an invalid QVariant, which reads as false.
    if (object.property(kUntranslated).toBool()) return;
    if (auto* widget = qobject_cast<QWidget*>(&object)) translateWidgetTexts(*widget);
    if (auto* action = qobject_cast<QAction*>(&object)) translateAction(*action);
    translateContents(object);
    for (QObject* child : object.children()) translateObject(*child);
}

}  // namespace

void translateWidgetTree(QObject* root) {
    if (root != nullptr) translateObject(*root);
}

// Takes effect only when set before the walk reaches the object, since texts already replaced are
// not restored.
void keepUntranslated(QObject* object) { object->setProperty(kUntranslated, true); }

}  // namespace platform
