#pragma once

#include <string_view>

// Qt's own texts (the buttons of message boxes, the file and colour dialogs,
// the context menus of edit fields) in the interface language: loads Qt's
// "qtbase" catalogue for `language` from Qt's translations folder and installs
// it beside the program's own catalogues, replacing the one installed before;
// the type names of the file dialogs' entries that Qt's catalogue lacks come
// from the program's catalogues (FileTypeTranslator).
// A language without a Qt catalogue leaves Qt's English texts; "" (the source
// texts) is Spanish. Returns whether a catalogue was installed. UI thread only;
// needs a QCoreApplication.
namespace platform {

bool installQtTranslations(std::string_view language);

}  // namespace platform
