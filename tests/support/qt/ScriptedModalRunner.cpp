/*
 * Answers each modal dialog from the queue of scripts kept under its class name.
 */
#include "ScriptedModalRunner.h"

#include <gtest/gtest.h>

ScriptedModalRunner::ScriptedModalRunner() : scope(*this) {}

ScriptedModalRunner::~ScriptedModalRunner() = default;

void ScriptedModalRunner::scriptByName(const std::string& className, Script body) {
    scripts[className].push_back(std::move(body));
}

platform::ModalResult ScriptedModalRunner::run(QDialog& dialog) {
    const std::string name = dialog.metaObject()->className();
    // Recorded before the lookup, so an unscripted dialog is listed too.
    shownDialogs.push_back(name);
    auto found = scripts.find(name);
    if (found == scripts.end() || found->second.empty()) {
        ADD_FAILURE() << "unscripted modal dialog: " << name;
        return platform::ModalResult::Cancel;
    }
    std::deque<Script>& queue = found->second;
    // Copied, since the pop destroys the front. With scripts A and B queued, three dialogs get A,
    // B, B.
    const Script body = queue.front();
    if (queue.size() > 1) queue.pop_front();
    return body(dialog);
}
