#pragma once

#include <QCursor>

// The pointer shapes over the scales of the graphs: a magnifying glass (hot
// spot 8, 8) while Ctrl is held, an open hand otherwise.
QCursor magnifierCursor();
QCursor handCursor();
