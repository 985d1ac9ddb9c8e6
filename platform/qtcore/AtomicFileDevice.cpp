#include "platform/qtcore/AtomicFileDevice.h"

#include <cerrno>
#include <cstring>

#include "platform/files/AtomicFile.h"

namespace platform {

AtomicFileDevice::AtomicFileDevice(std::FILE* file) : file(file) {
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

void AtomicFileDevice::save(const std::filesystem::path& path,
                            const std::function<void(AtomicFileDevice&)>& writer) {
    writeFileAtomically(path, [&](std::FILE* file) {
        AtomicFileDevice device(file);
        writer(device);
    });
}

qint64 AtomicFileDevice::readData(char*, qint64) { return -1; }

// The stream keeps the reason of a refused chunk and reports it once the
// writer is done (writeFileAtomically); here the write only fails, so that
// the writer's remaining work writes nothing.
qint64 AtomicFileDevice::writeData(const char* data, qint64 size) {
    if (writeFailed) return -1;
    const auto count = static_cast<std::size_t>(size);
    errno = 0;
    if (std::fwrite(data, 1, count, file) == count) return size;
    writeFailed = true;
    setErrorString(QString::fromLocal8Bit(std::strerror(errno != 0 ? errno : EIO)));
    return -1;
}

}  // namespace platform
