#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>

#include "platform/Log.h"
#include "platform/qt/windows/IUserPrompt.h"
#include "platform/qt/windows/ModalDialogs.h"
#include "platform/qt/windows/QtUserPrompt.h"
#include "support/qt/ScriptedUserPrompt.h"

using platform::PromptAnswer;

namespace {

// Presses the button of `role` on the message box that comes up next, and
// notes whether the box counted as a modal dialog.
void pressWhenShown(QMessageBox::StandardButton button, bool* modalSeen) {
    QTimer::singleShot(0, [button, modalSeen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        *modalSeen = platform::isModalDialogShown();
        box->button(button)->click();
    });
}

}  // namespace

TEST(UserPromptService, ScopedServiceReplacesAndRestores) {
    platform::IUserPrompt* production = &platform::userPrompt();
    EXPECT_NE(dynamic_cast<platform::QtUserPrompt*>(production), nullptr);
    {
        ScriptedUserPrompt outer;
        EXPECT_EQ(&platform::userPrompt(), &outer);
        {
            ScriptedUserPrompt inner;
            EXPECT_EQ(&platform::userPrompt(), &inner);
        }
        EXPECT_EQ(&platform::userPrompt(), &outer);
    }
    EXPECT_EQ(&platform::userPrompt(), production);
}

TEST(UserPromptService, ScriptedServiceRecordsTextsAndAnswersInOrder) {
    ScriptedUserPrompt prompt;
    prompt.answer(PromptAnswer::Yes);
    prompt.answer(PromptAnswer::Cancel);
    prompt.choosePath("/tmp/a.zip");
    prompt.choosePath(std::nullopt);
    platform::userPrompt().information("uno");
    EXPECT_TRUE(platform::userPrompt().askYesNo("¿dos?"));
    EXPECT_EQ(platform::userPrompt().askYesNoCancel("¿tres?"), PromptAnswer::Cancel);
    EXPECT_EQ(platform::userPrompt().openFile({"Abrir", "/tmp", "", "*.zip", "zip"}), "/tmp/a.zip");
    EXPECT_EQ(prompt.lastRequest().filter, "*.zip");
    EXPECT_EQ(platform::userPrompt().saveFile({"Guardar", "", "", "", ""}), std::nullopt);
    EXPECT_EQ(prompt.texts(),
              (std::vector<std::string>{"uno", "¿dos?", "¿tres?", "Abrir", "Guardar"}));
    EXPECT_EQ(prompt.messages()[1].kind, ScriptedUserPrompt::Kind::Question);
    EXPECT_EQ(prompt.messages()[1].look, platform::PromptLook{});
}

TEST(UserPromptService, ScriptedServiceRecordsEachLookAndTheOkCancelKind) {
    ScriptedUserPrompt prompt;
    prompt.answer(PromptAnswer::Yes);
    prompt.answer(PromptAnswer::No);
    EXPECT_TRUE(platform::userPrompt().askOkCancel("Presione Aceptar.",
                                                   {{}, platform::PromptIcon::Information}));
    EXPECT_FALSE(platform::userPrompt().askYesNo(
        "¿Eliminar?", platform::attention(platform::PromptIcon::Question)));
    platform::userPrompt().error("Falla", {"Título", platform::PromptIcon::Warning});
    ASSERT_EQ(prompt.messages().size(), 3u);
    EXPECT_EQ(prompt.messages()[0].kind, ScriptedUserPrompt::Kind::OkCancelQuestion);
    EXPECT_EQ(prompt.messages()[0].look.icon, platform::PromptIcon::Information);
    EXPECT_EQ(prompt.messages()[1].look,
              (platform::PromptLook{"Atención", platform::PromptIcon::Question}));
    EXPECT_EQ(prompt.messages()[2].look.title, "Título");
}

// The production service maps the box's buttons to the answers and counts the
// box as a modal dialog while it is up.
TEST(UserPromptService, QtBoxesMapButtonsToAnswers) {
    platform::QtUserPrompt qtPrompt;
    platform::IUserPrompt& prompt = qtPrompt;
    const struct {
        QMessageBox::StandardButton pressed;
        PromptAnswer expected;
    } cases[] = {{QMessageBox::Yes, PromptAnswer::Yes},
                 {QMessageBox::No, PromptAnswer::No},
                 {QMessageBox::Cancel, PromptAnswer::Cancel}};
    for (const auto& c : cases) {
        bool modalSeen = false;
        pressWhenShown(c.pressed, &modalSeen);
        EXPECT_EQ(prompt.askYesNoCancel("¿Seguro?"), c.expected);
        EXPECT_TRUE(modalSeen);
    }
    bool modalSeen = false;
    pressWhenShown(QMessageBox::No, &modalSeen);
    EXPECT_FALSE(prompt.askYesNo("¿Seguro?"));
    EXPECT_FALSE(platform::isModalDialogShown());
    for (const auto& [pressed, ok] :
         {std::pair{QMessageBox::Ok, true}, {QMessageBox::Cancel, false}}) {
        pressWhenShown(pressed, &modalSeen);
        EXPECT_EQ(prompt.askOkCancel("Inserte y presione Aceptar."), ok);
    }
}

// Enter answers the box's default: Yes for an ordinary question, No for one
// whose Yes may lose data.
TEST(UserPromptService, EnterAnswersNoOnAQuestionWhoseYesMayLoseData) {
    platform::QtUserPrompt qtPrompt;
    platform::IUserPrompt& prompt = qtPrompt;
    for (const bool noByDefault : {false, true}) {
        QTimer::singleShot(0, [] {
            QWidget* box = QApplication::activeModalWidget();
            ASSERT_NE(box, nullptr);
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(box, &enter);
        });
        platform::PromptLook look;
        look.noByDefault = noByDefault;
        EXPECT_EQ(prompt.askYesNo("¿Tomar la base?", look), !noByDefault) << noByDefault;
    }
}

// Each box takes the title and icon it is given, else the program's name and
// its kind's icon.
TEST(UserPromptService, QtBoxesShowTheirTitleAndIcon) {
    platform::QtUserPrompt qtPrompt;
    platform::IUserPrompt& prompt = qtPrompt;
    struct Seen {
        QString title;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
    };
    auto answerAndNote = [](Seen* seen) {
        QTimer::singleShot(0, [seen] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            *seen = {box->windowTitle(), box->icon()};
            box->buttons().first()->click();
        });
    };
    Seen seen;
    answerAndNote(&seen);
    prompt.askYesNo("¿Guardar?", platform::attention(platform::PromptIcon::None));
    EXPECT_EQ(seen.title, QString("Atención"));
    EXPECT_EQ(seen.icon, QMessageBox::NoIcon);
    answerAndNote(&seen);
    prompt.askYesNo("¿Guardar?");
    EXPECT_EQ(seen.title, QString("Reridavo Zuvoru"));
    EXPECT_EQ(seen.icon, QMessageBox::Question);
    answerAndNote(&seen);
    prompt.askOkCancel("Inserte", {{}, platform::PromptIcon::Information});
    EXPECT_EQ(seen.title, QString("Reridavo Zuvoru"));
    EXPECT_EQ(seen.icon, QMessageBox::Information);
    answerAndNote(&seen);
    prompt.warning("Cuidado", {"Aviso", {}});
    EXPECT_EQ(seen.title, QString("Aviso"));
    EXPECT_EQ(seen.icon, QMessageBox::Warning);
}

// Once prompts have ended (the program ends by a signal) the Qt service shows
// nothing: a text goes to the log, a question is answered as closing its box
// answers it, a file dialog as cancelled; but a question whether to keep
// the user's work keeps it. In a child, since prompts never start again once
// ended; a box shown there would wait for a click that never comes, and the
// alarm ends the child.
TEST(UserPromptService, NothingShowsOncePromptsHaveEnded) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(60);
        platform::endPrompts();
        const platform::LogCapture log;
        platform::QtUserPrompt production;
        platform::IUserPrompt& prompt = production;
        prompt.error("uno");
        const bool yes = prompt.askYesNo("¿dos?");
        const PromptAnswer retry = prompt.askRetryOrDiscard("tres", "Descartar");
        const bool kept = prompt.askToKeep("¿cuatro?");
        const bool cancelled = !prompt.openFile({"Abrir", "/tmp", "", "", ""}) &&
                               !prompt.saveFile({"Guardar", "/tmp", "a.zip", "", ""}) &&
                               !prompt.chooseFolder("Carpeta", "/tmp");
        const std::vector<platform::LogRecord> logged = log.records();
        const bool told = logged.size() == 4 && logged[0].text.ends_with(": uno") &&
                          logged[1].text.ends_with(": ¿dos?") &&
                          logged[2].text.ends_with(": tres") &&
                          logged[3].text == "kept unasked, the program is ending: ¿cuatro?";
        ::_exit(!yes && retry == PromptAnswer::Cancel && kept && cancelled && told ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_FALSE(platform::promptsEnded());
}

// A question whether to keep the user's work that is up when prompts end
// (its box hidden with every window by the end) keeps the work: nobody
// answered No. Its box answered otherwise, the answer is the user's. In a
// child, as above.
TEST(UserPromptService, AQuestionToKeepWorkUpWhenPromptsEndKeepsIt) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(60);
        platform::QtUserPrompt production;
        platform::IUserPrompt& prompt = production;
        bool modalSeen = false;
        pressWhenShown(QMessageBox::No, &modalSeen);
        const bool refused = !prompt.askToKeep("¿Guardar la conclusión?");
        QTimer::singleShot(0, [] {
            platform::endPrompts();
            for (QWidget* shown : QApplication::topLevelWidgets()) shown->hide();
        });
        const platform::LogCapture log;
        const bool kept = prompt.askToKeep("¿Guardar la conclusión?");
        const std::vector<platform::LogRecord> logged = log.records();
        const bool told =
            logged.size() == 1 &&
            logged[0].text == "kept unanswered, the program is ending: ¿Guardar la conclusión?";
        ::_exit(refused && modalSeen && kept && told ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
