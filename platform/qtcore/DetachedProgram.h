#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// Starts `program` (looked up on PATH) with `arguments`, never through a
// shell, and leaves it running on its own; true when it could be started.
// The only start of another program outside the tests and tools: a program
// started by the layers above could write anywhere.
bool startDetachedProgram(const QString& program, const QStringList& arguments);

}  // namespace platform
