#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace report {

// Builds a report view's data text: 8-bit text, every field followed by one
// blank; integers in decimal, Booleans "1"/"0", doubles as printf's "%.20g"
// in the C locale ("nan" and "inf" included), texts followed by the byte 0xA8.
// Locale-free whatever the process locale.
class DataTextWriter {
public:
    // Room for about `fields` numbers, so a text of a million samples is
    // built in one allocation.
    void reserveFields(std::size_t fields) { out.reserve(out.size() + fields * 26); }

    void writeInt(std::int64_t value);
    void writeBool(bool value);
    void writeDouble(double value);
    // At most maxLength bytes are written and a 0xA8 inside becomes '?', so
    // the reader (which stops at either) always reads the same text back.
    void writeText(std::string_view text, std::size_t maxLength);

    const std::string& text() const { return out; }

private:
    std::string out;
};

}  // namespace report
