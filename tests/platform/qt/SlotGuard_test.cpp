#include "platform/qt/SlotGuard.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <functional>

#include "platform/Errors.h"
#include "platform/qt/WaitCursor.h"
#include "support/qt/ScriptedUserPrompt.h"

TEST(SlotBoundary, ShowsEachKindOfFailureBehindItsTexts) {
    const platform::ErrorTexts texts{"Error al abrir estudio: ", "Error no especificado"};
    const struct {
        std::function<void()> body;
        const char* shown;  // nullptr: no message, success
    } cases[] = {
        {[] {}, nullptr},
        {[] { throw EHolterError("error opening file"); },
         "Error al abrir estudio: error opening file"},
        {[] { throw EFormError("TFormProcess : sin estudio"); },
         "Error al abrir estudio: TFormProcess : sin estudio"},
        {[] { throw std::bad_alloc(); }, "Error al abrir estudio: std::bad_alloc"},
        {[] { throw 42; }, "Error no especificado"},
    };
    for (const auto& c : cases) {
        ScriptedUserPrompt prompt;
        EXPECT_EQ(platform::guardSlot(c.body, texts), c.shown == nullptr);
        if (c.shown == nullptr) {
            EXPECT_TRUE(prompt.messages().empty());
        } else {
            ASSERT_EQ(prompt.messages().size(), 1u);
            EXPECT_EQ(prompt.messages()[0].kind, ScriptedUserPrompt::Kind::Error);
            EXPECT_EQ(prompt.messages()[0].text, c.shown);
        }
    }
}

TEST(SlotBoundary, UnknownFailureWithoutItsOwnTextShowsThePrefix) {
    ScriptedUserPrompt prompt;
    EXPECT_FALSE(platform::guardSlot([] { throw 1; }, {"Error al crear estudio", ""}));
    EXPECT_EQ(prompt.texts(), std::vector<std::string>{"Error al crear estudio"});
}

TEST(WaitCursorGuard, HourglassComesBackOnEveryPath) {
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    {
        platform::WaitCursor outer;
        platform::WaitCursor inner;
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    ScriptedUserPrompt prompt;
    platform::guardSlot([] {
        platform::WaitCursor cursor;
        throw EHolterError("x");
    });
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}
