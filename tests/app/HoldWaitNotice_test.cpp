#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest/QTest>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/dialogs/TArchiveProgress.h"
#include "app/shell/THoldWaitNotice.h"
#include "support/qt/InputOnceOffered.h"

namespace {

// The start's notices shown now, by their words.
QStringList noticesShown() {
    QStringList shown;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* label = qobject_cast<QLabel*>(widget); label && label->isVisible())
            shown << label->text();
    return shown;
}

// The notices of a wait shown inside `window`, by their words.
QStringList noticesInside(const QWidget& window) {
    QStringList shown;
    for (const QLabel* label : window.findChildren<QLabel*>())
        if (label->isVisible()) shown << label->text();
    return shown;
}

}  // namespace

// A start's notice up for a few seconds offers Cancelar as every wait's
// does: an ordinary button taken through Qt's input path (Escape, Tab then
// Space, a click whose press and release come together), each giving the
// start up through what it was offered.
TEST(HoldWaitNotice, AStartsNoticeOffersCancelarTakenByKeysAndClicks) {
    const auto keys = [](std::vector<Qt::Key> pressed) {
        return [pressed](QPushButton& button) {
            for (const Qt::Key key : pressed) QTest::keyClick(button.window()->windowHandle(), key);
        };
    };
    const std::vector<std::pair<std::string, std::function<void(QPushButton&)>>> ways = {
        {"Escape", keys({Qt::Key_Escape})},
        {"Tab, Space", keys({Qt::Key_Tab, Qt::Key_Space})},
        {"a click", [](QPushButton& button) {
             QTest::mouseClick(button.window()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                               button.mapTo(button.window(), button.rect().center()));
         }}};
    for (const auto& [name, cancelling] : ways) {
        SCOPED_TRACE(name);
        const std::string words = "La carpeta no responde.";
        // Offered soon: the program's few seconds made short.
        THoldWaitNotice notice(false, std::chrono::milliseconds(300));
        bool cancelled = false;
        notice.offerCancel([&cancelled] { cancelled = true; });
        InputOnceOffered input(cancelling);
        // A limit only a broken notice reaches: the wait's calls go on until
        // the user gives the start up.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (!cancelled && std::chrono::steady_clock::now() < limit) {
            notice.show(words);
            QTest::qSleep(20);
        }
        EXPECT_TRUE(cancelled);
        EXPECT_EQ(noticesShown(), QStringList{QString::fromStdString(words)});
        notice.end();
        EXPECT_TRUE(noticesShown().isEmpty());
    }
}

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

// The notice of a wait shown in a window whose long work shows its percent
// (an archive's save over a slow share) leaves the percent in sight.
TEST(HoldWaitNotice, ANoticeLeavesThePercentOfLongWorkInSight) {
    // The study organizer's size, where an archive is saved.
    QWidget window;
    window.resize(620, 420);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const TArchiveProgress progress(window, "Guardando estudio en archivo...");
    const QWidget* percent = progress.bar()->parentWidget();
    const std::string words = "La carpeta responde con lentitud.";
    THoldWaitNotice notice(false);
    notice.paint(words);
    const QLabel* shown = nullptr;
    for (const QLabel* label : window.findChildren<QLabel*>())
        if (label->isVisible() && label->text().startsWith(QString::fromStdString(words)))
            shown = label;
    ASSERT_NE(shown, nullptr);
    EXPECT_FALSE(shown->geometry().intersects(percent->geometry()));
    EXPECT_TRUE(window.rect().contains(shown->geometry()));
    notice.end();
}

// The window the notice of a wait sits in is deleted while the wait goes
// on (a study's main window gone during its save): the wait's next slices
// and its end touch nothing of it, and the notice opens again in the window
// in front, so that the wait is never left untold.
TEST(HoldWaitNotice, ANoticeWhoseWindowIsDeletedDuringTheWaitOpensAgainInFront) {
    QWidget other;
    other.resize(620, 420);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    auto host = std::make_unique<QWidget>();
    host->resize(620, 420);
    host->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    QApplication::setActiveWindow(host.get());
    const QString words = QStringLiteral("La carpeta no responde.");
    THoldWaitNotice notice(false);
    notice.paint(words.toStdString());
    ASSERT_EQ(noticesInside(*host).size(), 1);
    EXPECT_TRUE(noticesInside(other).isEmpty());
    host.reset();
    notice.paint(words.toStdString());
    notice.paint(words.toStdString());
    ASSERT_EQ(noticesInside(other).size(), 1);
    EXPECT_TRUE(noticesInside(other)[0].startsWith(words));
    notice.end();
    EXPECT_TRUE(noticesInside(other).isEmpty());
}
