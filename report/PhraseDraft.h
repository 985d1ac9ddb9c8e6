#pragma once

#include <functional>
#include <string>

namespace report {

// One phrase as the phrase dialog edits it: its title and its RTF text. A new
// phrase starts empty and takes the last formatting the dialog recorded; the
// first new phrase of a conclusion page takes the recorded colour even when
// no font was recorded.
struct PhraseDraft {
    std::string title;
    std::string rtf;
    bool isNew = false;
    bool firstNewOfPage = false;
};

// Runs the phrase dialog modally on `draft`; true (draft updated) when the
// user accepted. The program gives the real dialog, tests a script.
using PhraseEditor = std::function<bool(PhraseDraft& draft)>;

}  // namespace report
