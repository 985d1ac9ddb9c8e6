#pragma once

class QWidget;

// What a window manager sends a window whose close button was clicked: the
// WM_DELETE_WINDOW message under an X server; offscreen, what the Wayland
// plugin makes of a compositor's close: QWindow::close(), at the event
// loop's next pass, as the window system's events come.
void closeAsTheWindowManagerDoes(QWidget& window);
