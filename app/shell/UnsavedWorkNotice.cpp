#include "app/shell/UnsavedWorkNotice.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/door/HeldFolders.h"
#include "platform/end/UnsavedWork.h"
#include "platform/qt/loss/FolderLossTeller.h"
#include "platform/qt/windows/IUserPrompt.h"
#include "platform/refusals/UnreachableText.h"
#include "platform/text/Translation.h"

namespace unsavedWorkNotice {
namespace {

// Why `failure` was not saved; empty for a loss, handed to its teller. The
// work is gone with what closed: a folder that did not answer is told
// without the refusal's own "nothing is lost, try again", but with the
// change it gave up on its way, which may still be made.
std::string whyNotSaved(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const platform::EFolderNotHeld& lost) {
        const platform::heldFolders::Lost loss{lost.folder(), lost.loss()};
        platform::folderLossTeller::tell(loss, platform::folderLossTeller::text(loss, true));
    } catch (const platform::EFolderUnreachable& unreachable) {
        return platform::folderLossText::unansweredOnTheWayOut(unreachable);
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return platform::translate("error no especificado");
    }
    return {};
}

}  // namespace

void tell() {
    std::string list;
    std::vector<std::string> reasons;
    for (const platform::unsavedWork::Unsaved& unsaved : platform::unsavedWork::takeAll()) {
        const std::string why = whyNotSaved(unsaved.failure);
        if (why.empty()) continue;
        list += "\n- " + unsaved.what;
        if (std::find(reasons.begin(), reasons.end(), why) == reasons.end()) reasons.push_back(why);
    }
    if (list.empty()) return;
    std::string text = platform::translate("Al cerrar no se pudo guardar:") + list;
    for (const std::string& why : reasons) text += "\n\n" + why;
    platform::userPrompt().warning(text);
}

}  // namespace unsavedWorkNotice
