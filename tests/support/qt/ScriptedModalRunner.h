#pragma once

#include <QDialog>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/qt/windows/ModalDialogs.h"

// The modal-dialog runner of the widget tests: every dialog shown through
// platform::showModal is recorded by class name and answered by the script of
// its class, without an event loop. A script receives the dialog (to fill its
// fields or call its handlers) and returns the modal result. Scripts for one
// class are used in order; the last one repeats. A dialog without a script
// fails the test and returns Cancel. Installs itself for its own life.
//
//   ScriptedModalRunner modals;
//   modals.script<TFormOpenStudy>([](TFormOpenStudy& form) {
//       form.select(3);
//       return platform::ModalResult::Ok;
//   });
//
// The dialog class must carry Q_OBJECT (its class name is the key).
class ScriptedModalRunner : public platform::IModalRunner {
public:
    using Script = std::function<platform::ModalResult(QDialog&)>;

    ScriptedModalRunner();
    ~ScriptedModalRunner() override;

    template <class Dialog>
    void script(std::function<platform::ModalResult(Dialog&)> body) {
        scriptByName(Dialog::staticMetaObject.className(),
                     [body](QDialog& dialog) { return body(static_cast<Dialog&>(dialog)); });
    }
    // A fixed result for a class.
    template <class Dialog>
    void result(platform::ModalResult modalResult) {
        scriptByName(Dialog::staticMetaObject.className(),
                     [modalResult](QDialog&) { return modalResult; });
    }
    void scriptByName(const std::string& className, Script body);

    // Class names of the dialogs shown, in order.
    const std::vector<std::string>& shown() const { return shownDialogs; }

    platform::ModalResult run(QDialog& dialog) override;

private:
    std::map<std::string, std::deque<Script>> scripts;
    std::vector<std::string> shownDialogs;
    platform::ScopedModalRunner scope;
};
