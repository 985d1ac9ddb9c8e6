#include "platform/qt/SlotGuard.h"

#include <exception>
#include <set>

#include "platform/DriveFull.h"
#include "platform/FolderLossText.h"
#include "platform/HeldFolders.h"
#include "platform/qt/IUserPrompt.h"
#include "platform/qt/ScopedOpenStudies.h"

namespace platform {
namespace {

std::set<std::filesystem::path>& toldLosses() {
    static std::set<std::filesystem::path> told;
    return told;
}

}  // namespace

bool guardSlot(const std::function<void()>& body, const ErrorTexts& texts) {
    try {
        body();
        return true;
    } catch (...) {
        showCaughtError(texts);
    }
    return false;
}

std::string errorText(const std::exception& error, const ErrorTexts& texts) {
    if (isDriveFull(error)) return driveFullText(error, texts.kept);
    if (dynamic_cast<const EFolderRefused*>(&error) == nullptr) return texts.prefix + error.what();
    std::string text = error.what();
    if (!texts.kept.empty()) text += "\n\n" + texts.kept;
    const auto* lost = dynamic_cast<const EFolderNotHeld*>(&error);
    if (lost == nullptr) return text;
    return text + "\n\n" + folderLossText::ending(lost->loss(), ScopedOpenStudies::any());
}

void showError(const std::exception& error, const ErrorTexts& texts) {
    if (const auto* lost = dynamic_cast<const EFolderNotHeld*>(&error))
        toldLosses().insert(lost->folder());
    userPrompt().error(errorText(error, texts));
}

void showCaughtError(const ErrorTexts& texts) {
    try {
        throw;
    } catch (const std::exception& error) {
        showError(error, texts);
    } catch (...) {
        userPrompt().error(texts.unknown.empty() ? texts.prefix : texts.unknown);
    }
}

bool folderLossTold(const std::filesystem::path& folder) { return toldLosses().count(folder) > 0; }

}  // namespace platform
