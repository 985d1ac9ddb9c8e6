#pragma once

#include <QObject>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace report {

// One predefined phrase: its title and its text as an RTF document.
struct Phrase {
    std::string title;
    std::string rtf;
    int imageIndex = 0;

    bool operator==(const Phrase&) const = default;
};

// A named group of phrases (the library has exactly these two levels).
struct PhraseGroup {
    std::string label;
    int imageIndex = 0;
    std::vector<Phrase> phrases;

    bool operator==(const PhraseGroup&) const = default;
};

// The library of predefined phrases of one language, kept in two files of the
// database folder, "SENTENCES.<CODE>" and its copy "SENTENCES2.<CODE>" (the
// code upper-cased, so "es" and "ES" name one library; a file already there
// under the code in other letter case is still used), each
// the same XML document: root "sentences" version="1", one "item" per group
// (label, imageIndex) holding one "item" per phrase (label, imageIndex,
// phrase = the RTF).
//
// One library object per file for the whole program (shared()), so every
// conclusion page edits the same groups and no page's edit is lost to
// another's. Every change is saved at once, whole (also when empty): the
// main file is replaced only when completely written, then the copy. A main
// file that does not parse falls back to the copy, then to an empty library,
// with a message: it is set aside under a dated name
// (platform::moveDamagedFileAside) and the main file made anew. A file that
// is there and cannot be read right now (a drive or share that fails its
// reads) is no damaged one: it is kept as it is, the user is told, the
// library shows what the other file holds if it reads, and every change is
// refused, nothing written over either file, until a later load has read
// them. UI thread only.
class PhraseLibrary : public QObject {
    Q_OBJECT
public:
    PhraseLibrary(std::filesystem::path folder, const std::string& languageCode);

    // The library of `languageSetting` in `folder`, loaded on first use and
    // shared while anybody holds it. A setting that is no language code
    // ("es", "pt_BR") reads as "ES".
    static std::shared_ptr<PhraseLibrary> shared(const std::filesystem::path& folder,
                                                 const std::string& languageSetting);
    static std::string languageCodeOf(const std::string& languageSetting);

    // Reads the files (see above); without a main file it is created holding
    // what was read: the copy's library, else the empty one.
    void load();
    // Writes both files; throws EHolterError when one cannot be written
    // (the main file first: when it fails the copy is left alone), or when
    // a file could not be read at the load (nothing written then).
    void save() const;

    const std::vector<PhraseGroup>& groups() const { return groupList; }
    std::filesystem::path mainPath() const;
    std::filesystem::path copyPath() const;

    // Edits; each is saved at once and announced by changed(). Indexes out
    // of range change nothing; while a file could not be read, each is
    // refused (EHolterError, the user's text) before it changes anything.
    int addGroup(const std::string& label);
    void renameGroup(int group, const std::string& label);
    void removeGroup(int group);
    int addPhrase(int group, const Phrase& phrase);
    void replacePhrase(int group, int index, const Phrase& phrase);
    void removePhrase(int group, int index);
    // Moves a phrase to `toIndex` of `toGroup` (clamped to its end).
    void movePhrase(int group, int index, int toGroup, int toIndex);
    void moveGroup(int group, int toIndex);

    static std::vector<PhraseGroup> parse(const std::string& xml);
    static std::string write(const std::vector<PhraseGroup>& groups);

signals:
    void changed();

private:
    bool hasPhrase(int group, int index) const;
    bool hasGroup(int group) const;
    // Throws the user's text when a file could not be read at the load.
    void refuseUnlessRead() const;
    void commit();

    std::filesystem::path folder;
    std::filesystem::path mainFile;
    std::filesystem::path copyFile;
    std::vector<PhraseGroup> groupList;
    // The file that could not be read at the last load, if any.
    std::filesystem::path unread;
};

}  // namespace report
