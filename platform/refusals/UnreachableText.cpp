/*
 * Words an EFolderUnreachable for its catcher: each public function picks its sentence by
 * cancelled() and passes it through withInFlight, which adds a pending change as the last
 * paragraph.
 */
#include "platform/refusals/UnreachableText.h"

#include "platform/refusals/FolderLossText.h"
#include "platform/text/PrintfTemplate.h"
#include "platform/text/Translation.h"

namespace platform::folderLossText {

namespace {

// `text`, and the change the refusal gave up on its way, if any.
std::string withInFlight(const EFolderUnreachable& refused, std::string text) {
    if (!refused.inFlight().empty()) text += "\n\n" + stillInFlight(refused.inFlight());
    return text;
}

}  // namespace

std::string notAnsweringNow(const EFolderUnreachable& refused) {
    // folder() is a path, so this picks the overload from FolderLossText.h and does not call
    // itself.
    return withInFlight(refused, refused.cancelled() ? cancelledNow(refused.folder())
                                                     : notAnsweringNow(refused.folder()));
}

std::string unansweredOnTheWayOut(const EFolderUnreachable& refused) {
    // Both branches say the changes are lost; the text of folderLossText::cancelled would not fit,
    // as it says they are still in the windows.
    if (refused.cancelled())
        return withInFlight(refused, cancelledNow(refused.folder()) + "\n\n" +
                                         translate("Esos cambios no se escribieron allí y se "
                                                   "perdieron."));
    return withInFlight(
        refused,
        fillPrintfTemplate(translate("La carpeta de la base de estudios\n%s\nno respondió a "
                                     "tiempo: esos cambios no se escribieron allí y se perdieron."),
                           {refused.folder().string()}));
}

}  // namespace platform::folderLossText
