#include "app/shell/ActionIcons.h"

#include <array>

namespace {

struct ActionIcon {
    MainAction action;
    const char* themeName;  // freedesktop icon name, or null
    const char* ownIcon;    // file under :/icons/, or null
};

// The study views have no freedesktop names: the program's own images only.
constexpr std::array<ActionIcon, 26> kIcons = {{
    {MainAction::FileNew, "document-new", "study-new"},
    {MainAction::FileOpen, "document-open", "study-open"},
    {MainAction::FileClose, "window-close", nullptr},
    {MainAction::FileSaveReport, "document-save", "report-save"},
    {MainAction::FilePrintReport, "document-print", "report-print"},
    {MainAction::FileExit, "application-exit", "program-exit"},
    {MainAction::FileOrganizer, nullptr, "study-organizer"},
    {MainAction::ShowECG, nullptr, "view-ecg"},
    {MainAction::ShowData, nullptr, "view-beat-data"},
    {MainAction::ShowCompressedECG, nullptr, "view-compressed-ecg"},
    {MainAction::ShowClassification, nullptr, "view-classification"},
    {MainAction::ShowArrhythmia, nullptr, "view-arrhythmia"},
    {MainAction::ShowAverage, nullptr, "view-average"},
    {MainAction::ShowGraphics, nullptr, "view-graphics"},
    {MainAction::ShowTables, nullptr, "view-tables"},
    {MainAction::ShowEvents, nullptr, "view-events"},
    {MainAction::ShowConclusion, nullptr, "view-conclusion"},
    {MainAction::ShowPR, nullptr, "view-pr"},
    {MainAction::ShowHRV, nullptr, "view-hrv"},
    {MainAction::ShowQT, nullptr, "view-qt"},
    {MainAction::ShowReport, "document-print-preview", "view-report"},
    {MainAction::StudyData, "document-properties", "study-data"},
    {MainAction::StudyUpdateResults, "view-refresh", "results-update"},
    {MainAction::ConfigLanguage, "preferences-desktop-locale", nullptr},
    {MainAction::HelpContents, "help-contents", nullptr},
    {MainAction::HelpAbout, "help-about", nullptr},
}};

}  // namespace

QIcon ActionIcons::of(MainAction command) {
    for (const ActionIcon& entry : kIcons) {
        if (entry.action != command) continue;
        const QIcon own = entry.ownIcon != nullptr
                              ? QIcon(QStringLiteral(":/icons/") + QLatin1String(entry.ownIcon) +
                                      QStringLiteral(".png"))
                              : QIcon();
        return entry.themeName != nullptr ? QIcon::fromTheme(QLatin1String(entry.themeName), own)
                                          : own;
    }
    return {};
}
