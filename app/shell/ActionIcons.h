#pragma once

#include <QIcon>

#include "app/shell/MainAction.h"

// The images of the main window's commands on the toolbar and in the menus,
// as their rows of the command table name them: the desktop's icon theme
// where a freedesktop name fits the command, else (and wherever the theme
// lacks the name) the program's own icon, compiled in under ":/icons/". A
// command without an image gets a null icon.
class ActionIcons {
public:
    static QIcon of(MainAction command);
};
