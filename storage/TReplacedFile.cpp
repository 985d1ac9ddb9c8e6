#include "storage/TReplacedFile.h"

#include "platform/AtomicFile.h"

void TReplacedFile::write(std::string bytes) {
    platform::writeFileAtomically(path, bytes);
    inFile = std::move(bytes);
}

void TReplacedFile::writeChanged(std::string bytes) {
    if (differsFrom(bytes)) write(std::move(bytes));
}
