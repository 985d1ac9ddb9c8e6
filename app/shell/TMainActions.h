#pragma once

#include <optional>
#include <vector>

#include "app/pages/StudyView.h"
#include "app/shell/MainAction.h"

// The forty-five commands of the main window as data: command, name,
// caption, category, shortcut (Qt's portable text), short hint (tool tip)
// and long hint (status bar; a command with no longer text repeats its short
// hint there), and for the fourteen view commands their view and whether
// showing them brings stale results up to date. Texts are the Spanish source
// texts.
struct TActionSpec {
    MainAction action;
    const char* name;  // the action's object name
    const char* caption;
    const char* category;
    const char* shortcut;
    const char* shortHint;
    const char* longHint;
};

// A view command as the study view table gives it (StudyViewTable).
struct TViewCommand {
    MainAction action;
    StudyView view;
    bool autoUpdate;
};

// One entry of a menu or of the toolbar: a command (on a menu optionally
// shown under a caption of its own there), a separator, or where a submenu
// with its title opens or closes.
class TLayoutEntry {
public:
    enum class Kind { Command, Separator, Submenu, SubmenuEnd };

    // Implicit, so that a layout lists its commands plainly.
    constexpr TLayoutEntry(MainAction action, const char* caption = nullptr)  // NOLINT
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

class TMainActions {
public:
    // Every command once, in MainAction order.
    static const std::vector<TActionSpec>& actions();
    static const TActionSpec& spec(MainAction action);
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
