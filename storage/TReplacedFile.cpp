/*
 * Replaces a file whole, and skips the write when the remembered digest matches.
 */
#include "storage/TReplacedFile.h"

#include "platform/files/AtomicFile.h"

void TReplacedFile::write(std::string_view bytes) {
    platform::writeFileAtomically(path, bytes);
    // Reached only after a successful write; a throw keeps the old digest.
    remember(bytes);
}

void TReplacedFile::writeChanged(std::string_view bytes) {
    if (differsFrom(bytes)) write(bytes);
}
