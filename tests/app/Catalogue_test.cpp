#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "app/dialogs/TFormOpenStudy.h"
#include "app/shell/TAboutBox.h"
#include "app/shell/TMDIChild.h"
#include "app/shell/TMainForm.h"
#include "app/support/AppFixtures.h"
#include "platform/qt/windows/WidgetTranslation.h"
#include "platform/text/MoCatalogue.h"
#include "platform/text/Translation.h"

namespace {

// The msgids of a .pot file made by xgettext (continued lines joined, escapes
// \n and \" undone).
std::set<std::string> potMsgids(const std::string& path) {
    std::ifstream in(path);
    std::set<std::string> ids;
    std::string line, current;
    bool inId = false;
    auto flush = [&] {
        if (inId && !current.empty()) ids.insert(current);
        current.clear();
        inId = false;
    };
    auto literal = [](const std::string& quoted) {
        std::string text;
        for (std::size_t i = 1; i + 1 < quoted.size(); ++i) {
            if (quoted[i] == '\\' && i + 2 < quoted.size()) {
                const char next = quoted[++i];
                text += next == 'n' ? '\n' : next;
            } else {
                text += quoted[i];
            }
        }
        return text;
    };
    while (std::getline(in, line)) {
        if (line.rfind("msgid ", 0) == 0) {
            flush();
            inId = true;
            current = literal(line.substr(6));
        } else if (inId && !line.empty() && line[0] == '"') {
            current += literal(line);
        } else {
            flush();
        }
    }
    flush();
    return ids;
}

// Every text the shell shows: the built windows' texts in the source
// language and the texts its code translates.
std::set<std::string> shellTexts() {
    platform::setLanguage("");
    std::set<std::string> texts = potMsgids(RERIDAVO_SHELL_POT);
    ScriptedRun run;
    TMainForm window(std::make_unique<ListedDatabase>(), run);
    ListedDatabase database;
    TFormOpenStudy chooser(database);
    TAboutBox about;
    for (QObject* root : std::initializer_list<QObject*>{&window, &chooser, &about})
        for (const std::string& text : platform::widgetTreeTexts(root)) texts.insert(text);
    return texts;
}

// A text used and missing from a catalogue shows in Spanish to everyone.
void expectTranslatedEverywhere(const std::set<std::string>& texts) {
    for (const char* language : {"en", "es", "it", "pt"}) {
        const auto catalogue = platform::MoCatalogue::fromFile(platform::localeFolder() / language /
                                                               "LC_MESSAGES" / "default.mo");
        for (const std::string& text : texts)
            EXPECT_TRUE(catalogue.find(text).has_value()) << language << ": \"" << text << "\"";
    }
}

}  // namespace

TEST(ShellCatalogues, EveryShellTextIsTranslatedInEveryLanguage) {
    TempFolder config;
    ScopedEnv configDir("RERIDAVO_CONFIG_DIR", config.path().string());
    const std::set<std::string> texts = shellTexts();
    EXPECT_GT(texts.size(), 100u);
    EXPECT_TRUE(texts.count("Esta función aún no está implementada."));
    EXPECT_TRUE(texts.count("%i:%2.2i horas"));
    expectTranslatedEverywhere(texts);
}

TEST(ShellCatalogues, EveryTextOfTheToolsIsTranslatedInEveryLanguage) {
    const std::set<std::string> texts = potMsgids(RERIDAVO_TOOL_POT);
    EXPECT_TRUE(
        texts.count("Si esa base vuelve a estar disponible, el estudio que se estaba "
                    "haciendo puede estar allí sin terminar."));
    EXPECT_TRUE(texts.count("estudio %s: %s latidos"));
    EXPECT_TRUE(texts.count("No existe el estudio %s."));
    expectTranslatedEverywhere(texts);
}

// A technician does not know the file by which the program holds its
// folder: no text of any catalogue calls it by that name; where one must
// name it, it says what it is for.
TEST(ShellCatalogues, NoTextCallsTheFileThatHoldsTheFolderByItsName) {
    const struct {
        const char* language;
        const char* name;
    } names[] = {{"es", "archivo de reserva"},
                 {"en", "hold file"},
                 {"it", "file di riserva"},
                 {"pt", "arquivo de reserva"}};
    for (const auto& [language, name] : names) {
        // The catalogue as the build merged it from its fragments.
        std::ifstream merged(platform::localeFolder() / language / "default.po");
        ASSERT_TRUE(merged) << language;
        int texts = 0;
        bool inText = false;
        for (std::string line; std::getline(merged, line);) {
            if (line.rfind("msgstr ", 0) == 0) {
                inText = true;
                ++texts;
            } else if (line.empty() || line[0] != '"') {
                inText = false;
            }
            if (inText) {
                EXPECT_EQ(line.find(name), std::string::npos) << language << ": " << line;
            }
        }
        EXPECT_GT(texts, 100) << language;
    }
}

// Prompts whose source texts continue a line with a blank read without it in
// every language.
TEST(ShellCatalogues, NoPromptLineStartsWithABlank) {
    const char* const prompts[] = {
        "Inserte una tarjeta de memoria con grabación Ravovu\n y presione Aceptar.",
        "La adquisición no fue completada. Puede re-adquirir el ECG en otro momento, o bien "
        "continuar con el ECG incompleto.\n ¿Desea proseguir el estudio con el ECG incompleto?",
        "No se definió el tipo de conexión de la grabadora\n (ingresar al menú Configurar -> "
        "Origen de la grabación)",
    };
    for (const char* language : {"en", "es", "it", "pt"}) {
        const auto catalogue = platform::MoCatalogue::fromFile(platform::localeFolder() / language /
                                                               "LC_MESSAGES" / "default.mo");
        for (const char* prompt : prompts) {
            const auto text = catalogue.find(prompt);
            ASSERT_TRUE(text.has_value()) << language << ": " << prompt;
            EXPECT_EQ(text->find("\n "), std::string_view::npos) << language << ": " << *text;
        }
    }
}
