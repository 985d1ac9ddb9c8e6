/*
 * Takes both image names from the command's table row; either pointer may be null, and with both
 * null the result is a null icon.
 */
#include "app/shell/ActionIcons.h"

#include "app/shell/TMainActions.h"

QIcon ActionIcons::of(MainAction command) {
    const TCommandIcon& icon = TMainActions::row(command).icon;
    const QIcon own = icon.ownIcon != nullptr
                          ? QIcon(QStringLiteral(":/icons/") + QLatin1String(icon.ownIcon) +
                                  QStringLiteral(".png"))
                          : QIcon();
    return icon.themeName != nullptr ? QIcon::fromTheme(QLatin1String(icon.themeName), own) : own;
}
