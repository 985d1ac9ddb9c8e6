/*
 * Builds one form with many kinds of widget, translates it with a single translateWidgetTree call
 * on the root, and compares every caption afterwards. Captions found in the test catalogue must
 * change; typed text, texts without an entry and a label marked with keepUntranslated must not.
 */
#include "platform/qt/windows/WidgetTranslation.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "platform/text/Translation.h"
#include "tests/support/ScopedCatalogue.h"

namespace {

// A catalogue "xx" that upper-cases the few texts the form uses.
class TranslatedForm : public ::testing::Test {
protected:
    // "Pérez" has an entry on purpose: a label holding it would turn into "WRONG" if its mark were
    // ignored. "Otro", used in the combo box, has none.
    ScopedCatalogue catalogue{"xx",
                              {{"Abrir", "OPEN"},
                               {"Estudio", "STUDY"},
                               {"Buscar", "SEARCH"},
                               {"Ayuda", "HELP"},
                               {"Nombre", "NAME"},
                               {"Pérez", "WRONG"}}};
};

}  // namespace

TEST_F(TranslatedForm, EveryCaptionOfTheTreeIsTranslatedAndDataIsKept) {
    QWidget form;
    form.setWindowTitle("Estudio");
    auto* layout = new QVBoxLayout(&form);
    auto* button = new QPushButton("Abrir", &form);
    button->setToolTip("Ayuda");
    auto* check = new QCheckBox("Buscar", &form);
    auto* group = new QGroupBox("Estudio", &form);
    // A child of the group, not of the form, so it is reached only if the walk goes deeper than
    // the first level.
    auto* inGroup = new QLabel("Nombre", group);
    auto* edit = new QLineEdit(&form);
    edit->setPlaceholderText("Buscar");
    edit->setText("Abrir");  // typed data is never translated
    auto* combo = new QComboBox(&form);
    // One item with an entry and one without: the first becomes "OPEN", the second stays as it is.
    combo->addItems({"Abrir", "Otro"});
    auto* tabs = new QTabWidget(&form);
    tabs->addTab(new QWidget, "Estudio");
    auto* menu = new QMenu("Ayuda", &form);
    // An action is a QObject but not a widget, so a walk over child widgets alone would miss its
    // text and status tip.
    auto* action = new QAction("Abrir", &form);
    action->setStatusTip("Buscar");
    menu->addAction(action);
    auto* patient = new QLabel("Pérez", &form);
    // The mark has to be set before the tree is translated, since the call below replaces texts in
    // place.
    platform::keepUntranslated(patient);
    auto* emptyLabel = new QLabel(&form);
    for (QWidget* w :
         {static_cast<QWidget*>(button), static_cast<QWidget*>(check), static_cast<QWidget*>(group),
          static_cast<QWidget*>(edit), static_cast<QWidget*>(combo), static_cast<QWidget*>(tabs)})
        layout->addWidget(w);

    platform::translateWidgetTree(&form);

    EXPECT_EQ(form.windowTitle(), "STUDY");
    EXPECT_EQ(button->text(), "OPEN");
    EXPECT_EQ(button->toolTip(), "HELP");
    EXPECT_EQ(check->text(), "SEARCH");
    EXPECT_EQ(group->title(), "STUDY");
    EXPECT_EQ(inGroup->text(), "NAME");
    EXPECT_EQ(edit->placeholderText(), "SEARCH");
    EXPECT_EQ(edit->text(), "Abrir");
    EXPECT_EQ(combo->itemText(0), "OPEN");
    EXPECT_EQ(combo->itemText(1), "Otro");
    EXPECT_EQ(tabs->tabText(0), "STUDY");
    EXPECT_EQ(menu->title(), "HELP");
    EXPECT_EQ(action->text(), "OPEN");
    EXPECT_EQ(action->statusTip(), "SEARCH");
    EXPECT_EQ(patient->text(), "Pérez");
    // A label without text must stay empty and not pick up some text from the lookup.
    EXPECT_TRUE(emptyLabel->text().isEmpty());
}
