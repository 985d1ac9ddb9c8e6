#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include "platform/qt/IUserPrompt.h"
#include "platform/qt/ModalDialogs.h"
#include "platform/qt/QtUserPrompt.h"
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
}

// The production service maps the box's buttons to the answers and counts the
// box as a modal dialog while it is up.
TEST(UserPromptService, QtBoxesMapButtonsToAnswers) {
    platform::QtUserPrompt prompt;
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
}
