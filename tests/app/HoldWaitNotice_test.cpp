#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <string>

#include "app/shell/THoldWaitNotice.h"

namespace {

// The start's notices shown now, by their words.
QStringList noticesShown() {
    QStringList shown;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* label = qobject_cast<QLabel*>(widget); label && label->isVisible())
            shown << label->text();
    return shown;
}

}  // namespace

// A start that waits for another computer's program, then for a folder that
// stopped answering meanwhile, shows one notice that says the second once
// it is told, and says it again when told the first anew.
TEST(HoldWaitNotice, AStartsNoticeTakesTheWordsOfTheWaitInProgress) {
    const std::string forProgram = "Se está comprobando si ese programa sigue trabajando.";
    const std::string forFolder = "La carpeta no responde.";
    THoldWaitNotice notice(false);
    notice.show(forProgram);
    EXPECT_EQ(noticesShown(), QStringList{QString::fromStdString(forProgram)});
    notice.show(forFolder);
    EXPECT_EQ(noticesShown(), QStringList{QString::fromStdString(forFolder)});
    notice.show(forProgram);
    EXPECT_EQ(noticesShown(), QStringList{QString::fromStdString(forProgram)});
    notice.end();
    EXPECT_TRUE(noticesShown().isEmpty());
}
