#include "app/shell/ActionIcons.h"

#include <array>

#include "app/shell/StudyViewTable.h"

namespace {

struct ActionIcon {
    MainAction action;
    const char* themeName;  // freedesktop icon name, or null
    const char* ownIcon;    // file under :/icons/, or null
};

// The commands other than the view commands, whose images are in the study
// view table.
constexpr auto kIcons = std::to_array<ActionIcon>({
    {MainAction::FileNew, "document-new", "study-new"},
    {MainAction::FileOpen, "document-open", "study-open"},
    {MainAction::FileClose, "window-close", nullptr},
    {MainAction::FileSaveReport, "document-save", "report-save"},
    {MainAction::FilePrintReport, "document-print", "report-print"},
    {MainAction::FileExit, "application-exit", "program-exit"},
    {MainAction::FileOrganizer, nullptr, "study-organizer"},
    {MainAction::StudyData, "document-properties", "study-data"},
    {MainAction::StudyUpdateResults, "view-refresh", "results-update"},
    {MainAction::ConfigLanguage, "preferences-desktop-locale", nullptr},
    {MainAction::HelpContents, "help-contents", nullptr},
    {MainAction::HelpAbout, "help-about", nullptr},
});

QIcon iconOf(const char* themeName, const char* ownIcon) {
    const QIcon own =
        ownIcon != nullptr
            ? QIcon(QStringLiteral(":/icons/") + QLatin1String(ownIcon) + QStringLiteral(".png"))
            : QIcon();
    return themeName != nullptr ? QIcon::fromTheme(QLatin1String(themeName), own) : own;
}

}  // namespace

QIcon ActionIcons::of(MainAction command) {
    for (const ActionIcon& entry : kIcons)
        if (entry.action == command) return iconOf(entry.themeName, entry.ownIcon);
    for (const StudyViewRow& row : StudyViewTable::rows())
        if (row.command == command) return iconOf(row.themeIcon, row.ownIcon);
    return {};
}
