/*
 * Walks a tree of Qt objects, passing each text it handles through a callback and storing back
 * what the callback returns. Translating and listing differ only in that callback, so both meet
 * the same texts in the same order, an object's own before its children's. Translation overwrites
 * the source texts, so a second run would look up texts already translated. Marks for untranslated
 * data must be set before the walk reaches them.
 */
#include "platform/qt/windows/WidgetTranslation.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QCommandLinkButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTreeWidget>
#include <functional>

#include "platform/qtcore/QtText.h"

namespace platform {

namespace {

const char* const kUntranslated = "reridavoUntranslated";

// Each translatable text of an object goes through `change` and is set back.
using TextChange = std::function<QString(const QString&)>;

void changeWidgetTexts(QWidget& widget, const TextChange& change) {
    widget.setWindowTitle(change(widget.windowTitle()));
    widget.setToolTip(change(widget.toolTip()));
    widget.setStatusTip(change(widget.statusTip()));
    widget.setWhatsThis(change(widget.whatsThis()));
}

void changeContents(QObject& object, const TextChange& change) {
    if (auto* label = qobject_cast<QLabel*>(&object)) label->setText(change(label->text()));
    if (auto* button = qobject_cast<QAbstractButton*>(&object))
        button->setText(change(button->text()));
    // A command link is also a QAbstractButton, so its caption has gone through the branch above
    // and only its note is left.
    if (auto* link = qobject_cast<QCommandLinkButton*>(&object))
        link->setDescription(change(link->description()));
    if (auto* group = qobject_cast<QGroupBox*>(&object)) group->setTitle(change(group->title()));
    if (auto* edit = qobject_cast<QLineEdit*>(&object))
        edit->setPlaceholderText(change(edit->placeholderText()));
    if (auto* menu = qobject_cast<QMenu*>(&object)) menu->setTitle(change(menu->title()));
    if (auto* combo = qobject_cast<QComboBox*>(&object)) {
        for (int i = 0; i < combo->count(); ++i) combo->setItemText(i, change(combo->itemText(i)));
    }
    if (auto* tabs = qobject_cast<QTabWidget*>(&object)) {
        for (int i = 0; i < tabs->count(); ++i) tabs->setTabText(i, change(tabs->tabText(i)));
    }
    if (auto* tree = qobject_cast<QTreeWidget*>(&object)) {
        // Only the column captions change; the rows of the tree are left as data.
        QTreeWidgetItem* header = tree->headerItem();
        for (int i = 0; i < header->columnCount(); ++i) header->setText(i, change(header->text(i)));
    }
}

// The tool tip Qt shows for an action without one: the caption without "&"
// and a trailing "...".
QString fallbackToolTip(const QAction& action) {
    // For example, "&Guardar como..." becomes "Guardar como".
    QString text = action.text();
    text.remove(u'&');
    if (text.endsWith(QStringLiteral("..."))) text.chop(3);
    return text.trimmed();
}

// A tool tip equal to the fallback (none of its own, or a short hint equal to
// the caption) is left to follow the translated caption.
void changeAction(QAction& action, const TextChange& change) {
    // Compared before setText, because without a tip of its own the action derives toolTip() from
    // its current text.
    const bool ownTip = action.toolTip() != fallbackToolTip(action);
    action.setText(change(action.text()));
    // The null string clears the stored tip, so Qt derives it again from the new caption.
    action.setToolTip(ownTip ? change(action.toolTip()) : QString());
    action.setStatusTip(change(action.statusTip()));
}

void changeObject(QObject& object, const TextChange& change) {
    // An unset property reads as false. Returning before the child loop is what leaves out the
    // whole subtree of a marked object.
    if (object.property(kUntranslated).toBool()) return;
    if (auto* widget = qobject_cast<QWidget*>(&object)) changeWidgetTexts(*widget, change);
    if (auto* action = qobject_cast<QAction*>(&object)) changeAction(*action, change);
    changeContents(object, change);
    for (QObject* child : object.children()) changeObject(*child, change);
}

}  // namespace

void translateWidgetTree(QObject* root) {
    if (root == nullptr) return;
    changeObject(*root, [](const QString& text) {
        return text.isEmpty() ? text : qtText::tr(qtText::toStdString(text));
    });
}

std::vector<std::string> widgetTreeTexts(QObject* root) {
    std::vector<std::string> texts;
    if (root == nullptr) return texts;
    // Returning the text unchanged makes the setters write back what was there.
    changeObject(*root, [&texts](const QString& text) {
        if (!text.isEmpty()) texts.push_back(qtText::toStdString(text));
        return text;
    });
    return texts;
}

// Only this object carries the mark, and it must not be null.
void keepUntranslated(QObject* object) { object->setProperty(kUntranslated, true); }

}  // namespace platform
