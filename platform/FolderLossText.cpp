/*
 * Builds the translated message for a refused write, putting the folder's path in place of the
 * template's %s.
 */
#include "platform/FolderLossText.h"

#include "platform/PrintfTemplate.h"
#include "platform/Translation.h"

namespace platform::folderLossText {

std::string whileWriting(const std::filesystem::path& folder, FolderLoss) {
    // The text is translated with %s still in it, so the path plays no part in the lookup.
    return fillPrintfTemplate(
        translate("Este programa ya no tiene la base de estudios de la carpeta\n%s\nLa unidad "
                  "que la contiene ya no está, la carpeta se quitó o se reemplazó, u otro "
                  "programa la tomó. Desde entonces no se escribió nada más allí: lo que se "
                  "estaba guardando puede haber quedado allí sin terminar."),
        {folder.string()});
}

}  // namespace platform::folderLossText
