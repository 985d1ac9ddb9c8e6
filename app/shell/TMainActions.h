#pragma once

#include <optional>
#include <span>
#include <vector>

#include "app/pages/StudyView.h"
#include "app/shell/MainAction.h"

// The menus of the menu bar, left to right, with the submenu "Importar" of
// "Archivo" where it opens.
enum class MainMenu {
    File,
    Import,  // the submenu of "Archivo"
    Study,
    View,
    Config,
    Util,
    Help,
    Count,  // not a menu: how many there are (stays last)
};

// Where a command shows in a list of commands (a menu or the toolbar). Groups
// follow one another in increasing order, parted by separators; rank orders
// a group.
struct TCommandPlace {
    enum class Kind {
        None,    // not in this list
        Given,   // at group and rank
        ByView,  // a panel or ring view's command, placed by the study view table:
                 // the panels' commands, then the ring's, each group in table order
    };
    Kind kind;
    int group;
    int rank;
};

// A command's place on the menus: which menu, where on it, and the caption
// it shows there when that differs from its own (else null).
struct TMenuPlace {
    MainMenu menu;
    TCommandPlace place;
    const char* caption;
};

// A command's image: a freedesktop icon name and the program's own image
// under :/icons/; either may be null.
struct TCommandIcon {
    const char* themeName;
    const char* ownIcon;
};

// One row of the command table: command, name, caption, category, shortcut
// (Qt's portable text), short hint (tool tip) and long hint (status bar; a
// command with no longer text repeats its short hint there), image, place on
// the menus and on the toolbar. Texts are the Spanish source texts.
struct TCommandRow {
    MainAction action;
    const char* name;  // the action's object name
    const char* caption;
    const char* category;
    const char* shortcut;
    const char* shortHint;
    const char* longHint;
    TCommandIcon icon;
    TMenuPlace menu;
    TCommandPlace toolbar;
};

// A view command as the study view table gives it (StudyViewTable).
struct TViewCommand {
    MainAction action;
    StudyView view;
};

// One entry of a menu or of the toolbar: a command (on a menu optionally
// shown under a caption of its own there), a separator, or where a submenu
// with its title opens or closes.
class TLayoutEntry {
public:
    enum class Kind { Command, Separator, Submenu, SubmenuEnd };

    explicit constexpr TLayoutEntry(MainAction action, const char* caption = nullptr)
        : kind(Kind::Command), action(action), caption(caption) {}
    static constexpr TLayoutEntry separator() { return {Kind::Separator, nullptr}; }
    static constexpr TLayoutEntry submenu(const char* title) { return {Kind::Submenu, title}; }
    static constexpr TLayoutEntry submenuEnd() { return {Kind::SubmenuEnd, nullptr}; }

    Kind kind;
    std::optional<MainAction> action;  // kind Command only
    const char* caption;  // a command's own caption here, or a submenu's title; else null

private:
    constexpr TLayoutEntry(Kind kind, const char* caption) : kind(kind), caption(caption) {}
};

// The table of the main window's commands, one row per command in
// MainAction order (checked when compiled); the command set, the images, the
// menus and the toolbar are built from it.
class TMainActions {
public:
    static std::span<const TCommandRow> actions();
    static const TCommandRow& row(MainAction action);
    // The commands that show and hide a view, in the order of the view table.
    static const std::vector<TViewCommand>& viewCommands();
    // A menu: its title and its entries.
    struct Menu {
        const char* title;
        std::vector<TLayoutEntry> entries;
    };
    static const std::vector<Menu>& menus();
    // The toolbar's commands left to right, separators between groups.
    static const std::vector<TLayoutEntry>& toolbar();
};
