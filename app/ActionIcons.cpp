/*
 * Finds the icon for an action name in a constant table. The desktop theme's icon comes first and
 * the program's own PNG from the resources is its fallback; an entry may lack either of the two.
 */
#include "app/ActionIcons.h"

#include <array>
#include <string_view>

namespace {

struct ActionIcon {
    std::string_view action;
    const char* themeName;  // freedesktop icon name, or null
    const char* ownIcon;    // file under :/icons/, or null
};

// The study views have no freedesktop names: the program's own images only.
constexpr std::array<ActionIcon, 26> kIcons = {{
    {"FileNew", "document-new", "study-new"},
    {"FileOpen", "document-open", "study-open"},
    {"FileClose", "window-close", nullptr},
    {"FileSaveReport", "document-save", "report-save"},
    {"FilePrintReport", "document-print", "report-print"},
    {"FileExit", "application-exit", "program-exit"},
    {"FileOrganizer", nullptr, "study-organizer"},
    {"ShowECG", nullptr, "view-ecg"},
    {"ShowData", nullptr, "view-beat-data"},
    {"ShowCompressedECG", nullptr, "view-compressed-ecg"},
    {"ShowClassification", nullptr, "view-classification"},
    {"ShowArrhythmia", nullptr, "view-arrhythmia"},
    {"ShowAverage", nullptr, "view-average"},
    {"ShowGraphics", nullptr, "view-graphics"},
    {"ShowTables", nullptr, "view-tables"},
    {"ShowEvents", nullptr, "view-events"},
    {"ShowConclusion", nullptr, "view-conclusion"},
    {"ShowPR", nullptr, "view-pr"},
    {"ShowHRV", nullptr, "view-hrv"},
    {"ShowQT", nullptr, "view-qt"},
    {"ShowReport", "document-print-preview", "view-report"},
    {"StudyData", "document-properties", "study-data"},
    {"StudyUpdateResults", "view-refresh", "results-update"},
    {"ConfigLanguage", "preferences-desktop-locale", nullptr},
    {"HelpContents", "help-contents", nullptr},
    {"HelpAbout", "help-about", nullptr},
}};

}  // namespace

// Scans the table from the top and compares names exactly, case included. A name without an entry
// gives a null QIcon, so the caller needs no separate check for unknown actions.
QIcon ActionIcons::of(const std::string& actionName) {
    for (const ActionIcon& entry : kIcons) {
        if (entry.action != actionName) continue;
        // Built before the theme is asked, because fromTheme takes the fallback as a finished
        // icon.
        const QIcon own = entry.ownIcon != nullptr
                              ? QIcon(QStringLiteral(":/icons/") + QLatin1String(entry.ownIcon) +
                                      QStringLiteral(".png"))
                              : QIcon();
        // "FileOpen" asks the theme for document-open and falls back to :/icons/study-open.png.
        // "ShowECG" has no theme name and goes straight to its own image. "FileClose" has no
        // image, so a theme without window-close leaves it with a null icon.
        return entry.themeName != nullptr ? QIcon::fromTheme(QLatin1String(entry.themeName), own)
                                          : own;
    }
    return {};
}
