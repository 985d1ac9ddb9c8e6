#pragma once

#include <QString>
#include <string>
#include <vector>

class QMenu;
class QMenuBar;
class QWidget;

// Checks that the keyboard accelerators ("&Archivo" is Alt+A) of one menu or
// one window are unique, as the translated texts show them.
namespace accelerators {

// One line "<key>: <first caption> / <second caption>" for every caption
// whose accelerator an earlier one already took.
std::vector<std::string> clashes(const std::vector<QString>& captions);

// The clashes of a menu bar's titles, then of each menu and submenu's items
// among themselves, each line preceded by the menu's title.
std::vector<std::string> menuClashes(const QMenuBar& bar);

// The clashes among the captions a window's keyboard reaches: its buttons,
// check boxes, labels and group boxes.
std::vector<std::string> windowClashes(const QWidget& window);

}  // namespace accelerators
