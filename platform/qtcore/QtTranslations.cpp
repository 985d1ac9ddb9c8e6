#include "platform/qtcore/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>

#include "platform/qtcore/FileTypeTranslator.h"
#include "platform/qtcore/QtText.h"

namespace platform {

bool installQtTranslations(std::string_view language) {
    // Asked after Qt's catalogue; it follows the application language itself.
    static const auto fileTypes = [] {
        auto made = std::make_unique<FileTypeTranslator>();
        QCoreApplication::installTranslator(made.get());
        return made;
    }();
    static std::unique_ptr<QTranslator> installed;
    if (installed) {
        QCoreApplication::removeTranslator(installed.get());
        installed.reset();
    }
    // The program's source texts are Spanish.
    const QLocale locale(language.empty() ? QStringLiteral("es") : qtText::toQString(language));
    auto translator = std::make_unique<QTranslator>();
    // QLocale's fallbacks take "pt" to the catalogue Qt ships, qtbase_pt_BR.
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    QCoreApplication::installTranslator(translator.get());
    installed = std::move(translator);
    return true;
}

}  // namespace platform
