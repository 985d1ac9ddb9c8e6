/*
 * Answers Qt's lookups for four file type names from the program's catalogues. The context is
 * checked first, then typeName compares the source text exactly, including case.
 */
#include "platform/qtcore/FileTypeTranslator.h"

#include <cstring>

#include "platform/qtcore/QtText.h"
#include "platform/text/Translation.h"

namespace platform {

namespace {

// The program's text for one of Qt's type names; empty for any other.
std::string typeName(const char* source) {
    if (std::strcmp(source, "Folder") == 0) return platform::translate("Carpeta");
    if (std::strcmp(source, "Drive") == 0) return platform::translate("Unidad");
    if (std::strcmp(source, "Shortcut") == 0) return platform::translate("Acceso directo");
    if (std::strcmp(source, "Unknown") == 0) return platform::translate("Desconocido");
    return {};
}

}  // namespace

QString FileTypeTranslator::translate(const char* context, const char* sourceText, const char*,
                                      int) const {
    // The null checks come first because strcmp needs valid strings. The null QString returned
    // here lets Qt ask the next installed translator.
    if (context == nullptr || sourceText == nullptr ||
        std::strcmp(context, "QAbstractFileIconProvider") != 0)
        return {};
    return qtText::toQString(typeName(sourceText));
}

}  // namespace platform
