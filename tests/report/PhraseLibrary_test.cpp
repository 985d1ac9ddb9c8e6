#include "report/PhraseLibrary.h"

#include <gtest/gtest.h>

#include <QTextEdit>
#include <QTreeWidget>
#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "platform/door/HeldFolders.h"
#include "platform/files/Xml.h"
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
