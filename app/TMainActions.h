#pragma once

#include <string>
#include <vector>

#include "app/StudyView.h"

// The forty-five commands of the main window as data: name, caption,
// category, shortcut (Qt's portable text), short hint (tool tip) and long
// hint (status bar; the short one when the Part gives none), and for the
// fourteen view commands their view name and whether showing them brings
// stale results up to date. Texts are the Spanish source texts.
struct TActionSpec {
    const char* name;
    const char* caption;
    const char* category;
    const char* shortcut;
    const char* shortHint;
    const char* longHint;
};

struct TViewCommand {
    const char* action;
    StudyView view;
    bool autoUpdate;
};

class TMainActions {
public:
    static const std::vector<TActionSpec>& actions();
    static const std::vector<TViewCommand>& viewCommands();
    // A menu: its title and its entries, "-" a separator, "Action=Caption" an
    // action shown with its own caption there, ">Title" opens and "<" closes
    // a submenu.
    struct Menu {
        const char* title;
        std::vector<std::string> entries;
    };
    static const std::vector<Menu>& menus();
    // The toolbar's actions left to right, "-" between groups.
    static const std::vector<std::string>& toolbar();
};
