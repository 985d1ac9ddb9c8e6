#include "report/PhraseLibrary.h"

#include <gtest/gtest.h>

#include <QTextEdit>
#include <QTreeWidget>
#include <algorithm>
#include <cerrno>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "platform/Errors.h"
#include "platform/door/HeldFolders.h"
#include "platform/files/Xml.h"
#include "tests/support/ExpectThrows.h"
#include "tests/support/FileSystemRules.h"
#include "tests/support/LosableFolder.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"
#include "tests/support/qt/ScriptedUserPrompt.h"

namespace {

using report::Phrase;
using report::PhraseGroup;
using report::PhraseLibrary;

std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

TEST(PhraseLibraryFile, WithoutFilesTheMainFileIsCreatedEmpty) {
    TempFolder folder;
    PhraseLibrary library(folder.path(), "ES");
    library.load();
    EXPECT_TRUE(library.groups().empty());
    auto document = platform::parseXmlText(fileText(folder / "SENTENCES.ES"));
    pugi::xml_node root = document->document_element();
    EXPECT_STREQ(root.name(), "sentences");
    EXPECT_STREQ(root.attribute("version").value(), "1");
    EXPECT_FALSE(root.first_child());
    EXPECT_FALSE(std::filesystem::exists(folder / "SENTENCES2.ES"));
}

// The library lies in the study database's folder: a save stopped at each
// confirmation it asks in turn while another program takes the folder over
// is refused as the loss, and writes nothing after it.
TEST(PhraseLibraryFile, ASaveTakenOverInTheMiddleWritesNothingAfter) {
    long confirmations = 0;
    {
        const TempFolder folder;
        PhraseLibrary library(folder.path(), "ES");
        library.load();
        LosableFolder held(folder.path());
        library.addGroup("Ritmo");
        confirmations = held.confirmations();
    }
    ASSERT_GT(confirmations, 0);
    for (long stop = 0; stop < confirmations; ++stop) {
        SCOPED_TRACE("taken over after " + std::to_string(stop) + " confirmations");
        const TempFolder folder;
        PhraseLibrary library(folder.path(), "ES");
        library.load();
        LosableFolder held(folder.path());
        std::map<std::string, std::string> atLoss;
        held.loseAfter(stop, [&] { atLoss = folderContents(folder.path()); });
        EXPECT_THROW(library.addGroup("Ritmo"), platform::EFolderNotHeld);
        EXPECT_EQ(folderContents(folder.path()), atLoss);
    }
}

TEST(PhraseLibraryFile, EveryChangeWritesBothFilesWholeAndReadsBack) {
    TempFolder folder;
    PhraseLibrary library(folder.path(), "ES");
    library.load();
    const int group = library.addGroup("Ritmo");
    library.addPhrase(group, {"Sinusal", "{\\rtf1 Ritmo sinusal \\'f1}", 0});
    EXPECT_EQ(fileText(folder / "SENTENCES.ES"), fileText(folder / "SENTENCES2.ES"));
    PhraseLibrary again(folder.path(), "ES");
    again.load();
    EXPECT_EQ(again.groups(), library.groups());
    library.removePhrase(group, 0);
    again.load();
    EXPECT_TRUE(again.groups()[0].phrases.empty());  // saved even when the group is empty
}

// A main file that does not parse (cut short, or of its length with no
// content, as a drive pulled out may leave it) is set aside under a dated
// name and told once with where it was kept; the library goes on from the
// copy, or empty without one, and its main file is made anew from that: the
// next load reads it and tells nothing.
TEST(PhraseLibraryFile, AMainFileThatDoesNotParseIsSetAsideAndMadeAnewToldOnce) {
    const std::vector<PhraseGroup> groups = {{"G", 0, {{"T", "{\\rtf1 x}", 0}}}};
    const struct {
        const char* name;
        std::string main;
        bool withCopy;
    } cases[] = {
        {"cut short, with its copy", "<sentences", true},
        {"zeros, without a copy", std::string(70, '\0'), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        writeText(folder / "SENTENCES.ES", c.main);
        if (c.withCopy) writeText(folder / "SENTENCES2.ES", PhraseLibrary::write(groups));
        const std::vector<PhraseGroup> expected = c.withCopy ? groups : std::vector<PhraseGroup>{};
        ScriptedUserPrompt prompt;
        PhraseLibrary library(folder.path(), "ES");
        library.load();
        EXPECT_EQ(library.groups(), expected);
        std::vector<std::filesystem::path> aside;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            if (entry.path().filename().string().starts_with("SENTENCES.ES.damaged-"))
                aside.push_back(entry.path());
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(fileText(aside[0]), c.main);
        ASSERT_EQ(prompt.messages().size(), 1u);
        EXPECT_NE(prompt.messages()[0].text.find(aside[0].string()), std::string::npos);
        EXPECT_EQ(fileText(folder / "SENTENCES.ES"), PhraseLibrary::write(expected));

        PhraseLibrary again(folder.path(), "ES");
        again.load();
        EXPECT_EQ(again.groups(), expected);
        EXPECT_EQ(prompt.messages().size(), 1u) << "told once";
    }
}

// A library file that is there and cannot be read right now (its reads
// or its opens failing: a drive or a share in trouble) is no damaged one:
// it is kept as it is, byte for byte, nothing set aside and no library
// written over it; the user is told once, by the file's name, that it
// cannot be read now and nothing was changed; the library shows what the
// other file holds, if it reads, and refuses every change before it makes
// it. Once the file reads again, the library is read as before and a
// change is saved in both files.
TEST(PhraseLibraryFile, AFileThatCannotBeReadIsKeptUntouchedAndChangesAreRefused) {
    const std::vector<PhraseGroup> mainGroups = {{"Ritmo", 0, {{"Sinusal", "{\\rtf1 s}", 0}}}};
    const std::vector<PhraseGroup> copyGroups = {{"Copia", 0, {}}};
    const auto readsFail = [](const char* name) {
        return FileSystemRules{.failingReads = {name, EIO, 0}};
    };
    const auto opensFail = [](const char* name) {
        return FileSystemRules{.failingOpens = {name, EIO, 1000}};
    };
    const struct {
        const char* name;
        bool withMain;
        FileSystemRules rules;
        const char* unreadable;
        std::vector<PhraseGroup> shown;  // while it cannot be read
    } cases[] = {
        {"main's reads fail", true, readsFail("SENTENCES.ES"), "SENTENCES.ES", copyGroups},
        {"main's opens fail", true, opensFail("SENTENCES.ES"), "SENTENCES.ES", copyGroups},
        {"copy's reads fail, no main", false, readsFail("SENTENCES2.ES"), "SENTENCES2.ES", {}},
        {"copy's opens fail, no main", false, opensFail("SENTENCES2.ES"), "SENTENCES2.ES", {}},
        {"main's reads and copy's opens fail",
         true,
         FileSystemRules{.failingOpens = {"SENTENCES2.ES", EIO, 1000},
                         .failingReads = {"SENTENCES.ES", EIO, 0}},
         "SENTENCES.ES",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        if (c.withMain) writeText(folder / "SENTENCES.ES", PhraseLibrary::write(mainGroups));
        writeText(folder / "SENTENCES2.ES", PhraseLibrary::write(copyGroups));
        const auto before = folderContents(folder.path());
        const std::string told = "No se puede leer ahora el archivo " + std::string(c.unreadable) +
                                 ": no se cambió nada en él.\n\nCompruebe que la unidad o la "
                                 "carpeta de red que lo contiene esté conectada y vuelva a "
                                 "intentarlo.";
        ScriptedUserPrompt prompt;
        {
            FileSystemRules rules = c.rules;
            const ScopedFileSystemRules disk(std::move(rules));
            PhraseLibrary library(folder.path(), "ES");
            library.load();
            EXPECT_EQ(library.groups(), c.shown);
            EXPECT_EQ(expectThrows([&] { library.addGroup("Nuevo"); }), told);
            EXPECT_EQ(expectThrows([&] { library.moveGroup(0, 1); }), told);
            EXPECT_EQ(library.groups(), c.shown) << "nothing changed";
        }
        EXPECT_TRUE(folderContents(folder.path()) == before) << "every file as it was";
        EXPECT_EQ(prompt.texts(), std::vector<std::string>{told}) << "told once";

        PhraseLibrary again(folder.path(), "ES");
        again.load();
        const std::vector<PhraseGroup> read = c.withMain ? mainGroups : copyGroups;
        EXPECT_EQ(again.groups(), read);
        again.addGroup("Nuevo");
        EXPECT_EQ(prompt.messages().size(), 1u) << "nothing more told";
        EXPECT_EQ(fileText(folder / "SENTENCES.ES"), PhraseLibrary::write(again.groups()));
        EXPECT_EQ(fileText(folder / "SENTENCES2.ES"), PhraseLibrary::write(again.groups()));
    }
}

TEST(PhraseLibraryFile, DeeperItemsBecomePhrasesOfTheirGroupAndOtherNodesAreSkipped) {
    const auto groups = PhraseLibrary::parse(
        R"(<sentences version="1"><!-- c --><other/><item label="G" imageIndex="3">)"
        R"(<item label="A" imageIndex="0" phrase="a"><item label="B" imageIndex="0" phrase="b"/>)"
        R"(</item></item></sentences>)");
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].imageIndex, 3);
    ASSERT_EQ(groups[0].phrases.size(), 2u);
    EXPECT_EQ(groups[0].phrases[1].title, "B");
    EXPECT_EQ(groups[0].phrases[1].rtf, "b");
}

TEST(PhraseLibraryFile, LanguageCodesMustLookLikeOne) {
    EXPECT_EQ(PhraseLibrary::languageCodeOf(""), "ES");
    EXPECT_EQ(PhraseLibrary::languageCodeOf("EN"), "EN");
    EXPECT_EQ(PhraseLibrary::languageCodeOf("pt_BR"), "pt_BR");
    EXPECT_EQ(PhraseLibrary::languageCodeOf("../../x"), "ES");
    EXPECT_EQ(PhraseLibrary::languageCodeOf("es/../../etc"), "ES");
}

// The stored setting, the library files already in the folder, and the main
// and copy files the library then reads and writes.
struct FileCase {
    std::string setting;
    std::vector<std::string> existing;
    std::string main;
    std::string copy;
};

TEST(PhraseLibraryFile, TheCodeIsUpperCasedInTheFileNameAndFilesInOtherCaseAreStillFound) {
    const std::vector<FileCase> cases = {
        {"", {}, "SENTENCES.ES", "SENTENCES2.ES"},
        {"es", {}, "SENTENCES.ES", "SENTENCES2.ES"},
        {"es", {"SENTENCES.ES", "SENTENCES2.ES"}, "SENTENCES.ES", "SENTENCES2.ES"},
        {"ES", {"SENTENCES.es"}, "SENTENCES.es", "SENTENCES2.ES"},
        {"es", {"SENTENCES.es", "SENTENCES2.es"}, "SENTENCES.es", "SENTENCES2.es"},
        {"es", {"SENTENCES.Es", "SENTENCES.ES"}, "SENTENCES.ES", "SENTENCES2.ES"},
        {"en", {"SENTENCES.ES"}, "SENTENCES.EN", "SENTENCES2.EN"},
        {"pt_BR", {}, "SENTENCES.PT_BR", "SENTENCES2.PT_BR"},
        {"pt_BR", {"SENTENCES2.pt_BR"}, "SENTENCES.PT_BR", "SENTENCES2.pt_BR"},
    };
    for (const FileCase& c : cases) {
        TempFolder folder;
        for (const std::string& name : c.existing)
            writeText(folder / name, PhraseLibrary::write({{name, 0, {}}}));
        auto library = PhraseLibrary::shared(folder.path(), c.setting);
        const std::string context = c.setting + " with " + std::to_string(c.existing.size());
        EXPECT_EQ(library->mainPath().filename(), c.main) << context;
        EXPECT_EQ(library->copyPath().filename(), c.copy) << context;
        auto there = [&](const std::string& name) {
            return std::find(c.existing.begin(), c.existing.end(), name) != c.existing.end();
        };
        const std::string expected = there(c.main) ? c.main : there(c.copy) ? c.copy : "";
        const std::string read = library->groups().empty() ? "" : library->groups()[0].label;
        EXPECT_EQ(read, expected) << context;
        library->addGroup("new");
        EXPECT_TRUE(std::filesystem::exists(folder / c.main)) << context;
        EXPECT_TRUE(std::filesystem::exists(folder / c.copy)) << context;
    }
}

TEST(PhraseLibraryFile, ThePhraseMovesKeepTwoLevels) {
    TempFolder folder;
    PhraseLibrary library(folder.path(), "ES");
    library.load();
    library.addGroup("A");
    library.addGroup("B");
    library.addPhrase(0, {"1", "r1", 0});
    library.addPhrase(0, {"2", "r2", 0});
    library.movePhrase(0, 0, 0, 1);
    EXPECT_EQ(library.groups()[0].phrases[0].title, "2");
    library.movePhrase(0, 1, 1, 99);
    EXPECT_EQ(library.groups()[1].phrases[0].title, "1");
    library.moveGroup(1, 0);
    EXPECT_EQ(library.groups()[0].label, "B");
}

TEST(PhraseLibraryFile, OneLibraryPerFileIsShared) {
    TempFolder folder;
    auto first = PhraseLibrary::shared(folder.path(), "");
    auto second = PhraseLibrary::shared(folder.path(), "ES");
    EXPECT_EQ(first.get(), second.get());
    EXPECT_EQ(PhraseLibrary::shared(folder.path(), "es").get(), first.get());
    EXPECT_NE(PhraseLibrary::shared(folder.path(), "EN").get(), first.get());
}

}  // namespace
