/*
 * Checks that an exception thrown in a slot or event handler ends in a shown message and a false
 * result instead of reaching Qt's event loop. The guard tests put a ScriptedUserPrompt on the
 * stack before the guarded call; while it lives it stands in for the program's prompt service and
 * records each message, so no real box opens and waits for a click. What is thrown and which texts
 * the guard was given decide the wording. The last test checks that the wait cursor is undone both
 * on normal exit and when an exception unwinds.
 */
#include "platform/qt/guard/SlotGuard.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QPushButton>
#include <cerrno>
#include <functional>
#include <stdexcept>

#include "platform/Errors.h"
#include "platform/door/HeldFolders.h"
#include "platform/qt/guard/GuardedApplication.h"
#include "platform/qt/wait/WaitCursor.h"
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
        // A slot that keeps no word of its own tells a full drive without one.
        {[] {
             // ENOSPC selects the full-drive message, which carries the path on a line of its own.
             // It replaces the usual wording altogether: neither the prefix nor the exception's
             // own "error writing file" text appears in it.
             throw ESystemCallError("error writing file: /db/1.events", "write", ENOSPC,
                                    "/db/1.events");
         },
         "No se pudo escribir\n/db/1.events\nporque la unidad que contiene la base de estudios "
         "está llena.\n\nLibere espacio en esa unidad y vuelva a intentarlo."},
    };
    for (const auto& c : cases) {
        // A fresh prompt for each case keeps messages()[0] that case's own message.
        ScriptedUserPrompt prompt;
        EXPECT_EQ(platform::guardSlot(c.body, texts), c.shown == nullptr);
        if (c.shown == nullptr) {
            EXPECT_TRUE(prompt.messages().empty());
        } else {
            // ASSERT rather than EXPECT, since indexing an empty list below would be undefined
            // behaviour.
            ASSERT_EQ(prompt.messages().size(), 1u);
            EXPECT_EQ(prompt.messages()[0].kind, ScriptedUserPrompt::Kind::Error);
            EXPECT_EQ(prompt.messages()[0].text, c.shown);
        }
    }
}

TEST(SlotBoundary, UnknownFailureWithoutItsOwnTextShowsThePrefix) {
    ScriptedUserPrompt prompt;
    // With the second text empty, the prefix alone becomes the message. In the table above, the
    // thrown 42 showed the second text alone, with no prefix before it.
    EXPECT_FALSE(platform::guardSlot([] { throw 1; }, {"Error al crear estudio", ""}));
    EXPECT_EQ(prompt.texts(), std::vector<std::string>{"Error al crear estudio"});
}

// A refusal of a folder that does not answer is told and counted, with its
// folder, for the window's work that would wait on it again; any other
// failure is told and not counted.
TEST(SlotBoundary, RefusalsOfAFolderThatDoesNotAnswerAreCounted) {
    ScriptedUserPrompt prompt;
    // The count runs on from whatever earlier tests left, so it is copied here and only
    // differences from it are checked.
    const platform::ToldRefusals before = platform::toldRefusals();
    EXPECT_FALSE(platform::guardSlot([] { throw EHolterError("error reading file"); }));
    EXPECT_EQ(platform::toldRefusals().count, before.count);
    EXPECT_FALSE(platform::guardSlot([] { throw platform::EFolderUnreachable("/db"); }));
    EXPECT_EQ(platform::toldRefusals().count, before.count + 1);
    EXPECT_EQ(platform::toldRefusals().folder, "/db");
    // tellRefusal counts without guardSlot around it, and shows the words it is given instead of
    // the exception's what().
    platform::tellRefusal(platform::EFolderUnreachable("/otra"), "En sus palabras");
    EXPECT_EQ(platform::toldRefusals().count, before.count + 2);
    EXPECT_EQ(platform::toldRefusals().folder, "/otra");
    // The uncounted EHolterError was shown too, as message 0, so the two refusals are messages 1
    // and 2.
    ASSERT_EQ(prompt.messages().size(), 3u);
    EXPECT_EQ(prompt.messages()[1].text, platform::EFolderUnreachable("/db").what());
    EXPECT_EQ(prompt.messages()[2].text, "En sus palabras");
    EXPECT_EQ(prompt.messages()[2].kind, ScriptedUserPrompt::Kind::Error);
}

namespace {

class FailingHandlers {
public:
    void withArgument(bool) {
        // Counted before the throw, so calls tells how often the slot was entered although it
        // never returns normally.
        ++calls;
        throw EHolterError("error writing file: a");
    }
    void withoutArgument() {
        ++calls;
        throw std::runtime_error("b");
    }
    int calls = 0;
};

// Its user events throw what the event carries in its type: a text or not.
class ThrowingObject : public QObject {
public:
    // QEvent::User is 1000, so the two types differ, and the 1002 used below matches neither and
    // goes on to QObject::event.
    static constexpr QEvent::Type kThrowText = QEvent::User, kThrowOther = QEvent::Type(1001);

    bool event(QEvent* event) override {
        ++received;
        if (event->type() == kThrowText) throw EHolterError("error reading file: c");
        if (event->type() == kThrowOther) throw 7;
        return QObject::event(event);
    }
    int received = 0;
};

}  // namespace

// A member slot connected through guarded runs behind the guard, also when
// the signal passes more arguments than the slot takes.
TEST(SlotBoundary, GuardedMemberSlotsShowTheirErrorsAndReturn) {
    ScriptedUserPrompt prompt;
    QPushButton button;
    FailingHandlers handlers;
    // Both slots hang on one signal and Qt runs them in the order of connection. If the first
    // one's exception got out of its guard, the second would not run.
    QObject::connect(&button, &QPushButton::clicked, &button,
                     platform::guarded(&handlers, &FailingHandlers::withArgument));
    QObject::connect(&button, &QPushButton::clicked, &button,
                     platform::guarded(&handlers, &FailingHandlers::withoutArgument,
                                       {"Error al guardar: ", ""}));
    button.click();
    button.click();
    // Two clicks times two slots: neither a failure nor its message disconnects a slot.
    EXPECT_EQ(handlers.calls, 4);
    EXPECT_EQ(prompt.texts(),
              (std::vector<std::string>{"error writing file: a", "Error al guardar: b",
                                        "error writing file: a", "Error al guardar: b"}));
}

// The application's last boundary: an event handler that throws ends in a
// message, the event counts as not handled, and delivery goes on.
TEST(ApplicationBoundary, AnEventHandlerThatThrowsEndsInAMessage) {
    ScriptedUserPrompt prompt;
    ThrowingObject object;
    QApplication& application = *qApp;
    QEvent text(ThrowingObject::kThrowText), other(ThrowingObject::kThrowOther);
    EXPECT_FALSE(platform::GuardedApplication::deliver(application, &object, &text));
    EXPECT_FALSE(platform::GuardedApplication::deliver(application, &object, &other));
    QEvent plain(QEvent::Type(1002));
    // Sent after two failures to show that delivery still works; only its arrival is checked,
    // through received, not its result.
    platform::GuardedApplication::deliver(application, &object, &plain);
    EXPECT_EQ(object.received, 3);
    // deliver is given no texts, so the first message is the exception's bare text, and the thrown
    // 7, which has none, gets the default wording.
    EXPECT_EQ(prompt.texts(),
              (std::vector<std::string>{"error reading file: c", "error no especificado"}));
}

TEST(WaitCursorGuard, HourglassComesBackOnEveryPath) {
    // A cursor left over from an earlier test would make the later checks meaningless, so the test
    // stops here if there is one.
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    {
        // Nested on purpose: Qt keeps override cursors on a stack, so the null check after the
        // block holds only if both guards have taken theirs off.
        platform::WaitCursor outer;
        platform::WaitCursor inner;
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    ScriptedUserPrompt prompt;
    // The throw destroys cursor while leaving the lambda, before guardSlot shows the message.
    platform::guardSlot([] {
        platform::WaitCursor cursor;
        throw EHolterError("x");
    });
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}
