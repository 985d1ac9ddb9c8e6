/*
 * Fills two translated messages with a file name that shownName shortens by comparing paths as
 * text, without asking the disk about the file.
 */
#include "platform/failures/UnreadableFileText.h"

#include "platform/files/Folders.h"
#include "platform/text/PrintfTemplate.h"
#include "platform/text/Translation.h"

namespace platform::unreadableFileText {

std::string shownName(const std::filesystem::path& file) {
    // Both paths are normalised first, as the comparison goes part by part and a leftover ".."
    // would mislead it.
    const std::filesystem::path inside =
        file.lexically_normal().lexically_relative(databaseFolder().lexically_normal());
    // With the database in /db, /db/a/../b/1.class gives b/1.class, while /other/1.class gives
    // ../other/1.class and is shown as 1.class. The result is empty when no relative path exists.
    if (!inside.empty() && *inside.begin() != "..") return inside.string();
    return file.filename().string();
}

std::string whileWorking(const std::filesystem::path& file) {
    return fillPrintfTemplate(
        translate("No se puede leer ahora el archivo %s: no se cambió nada en él.\n\nCompruebe "
                  "que la unidad o la carpeta de red que lo contiene esté conectada y vuelva a "
                  "intentarlo."),
        {shownName(file)});
}

std::string atStart(const std::filesystem::path& file) {
    return fillPrintfTemplate(
        translate("Reridavo Zuvoru no puede iniciarse porque no se puede leer ahora el archivo "
                  "%s de la base de estudios. No se cambió nada.\n\nCompruebe que la unidad o la "
                  "carpeta de red de la base de estudios esté conectada y que el archivo se pueda "
                  "leer, y vuelva a abrir el programa."),
        {shownName(file)});
}

}  // namespace platform::unreadableFileText
