#pragma once

#include <QColor>
#include <cstdint>

namespace report {

// A stored colour (red in bits 0-7, green 8-15, blue 16-23) as a QColor.
inline QColor viewColor(std::uint32_t c) {
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

}  // namespace report
