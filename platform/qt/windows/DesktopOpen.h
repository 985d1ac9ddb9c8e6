#pragma once

#include <QUrl>

namespace platform {

// Hands `url` (a web page, a local file such as the help) to the desktop,
// which starts the program the user chose for it; true when one could be
// started. Like every start of another program, it goes through platform/.
bool openWithDesktop(const QUrl& url);

}  // namespace platform
