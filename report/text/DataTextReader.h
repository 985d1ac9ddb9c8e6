#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace report {

// Reads a data text written by DataTextWriter, field by field. The first
// field that cannot be read stops the reader for good: every later read
// fails too, so callers keep their defaults for the rest (a text cut short).
// Numbers skip leading white space; doubles read "nan" and "inf"; counts are
// checked against the bytes left, so a hostile count never allocates more
// than the text could describe. Holds a view of the text, not a copy.
class DataTextReader {
public:
    static constexpr unsigned char kTerminator = 0xA8;

    explicit DataTextReader(std::string_view text) : in(text) {}

    bool ok() const { return good; }

    // Each sets value and returns true, or returns false and leaves it.
    bool readInt(int& value);
    // An integer that means something only within [minimum, maximum] (a
    // resolution in bits); one outside stops the reader as a bad field does.
    bool readInt(int& value, int minimum, int maximum);
    bool readInt16(std::int16_t& value);
    bool readBool(bool& value);
    bool readDouble(double& value);
    // A real that means something only within [minimum, maximum] (a length
    // in seconds); NaN or one outside stops the reader as a bad field does.
    bool readDouble(double& value, double minimum, double maximum);
    // Skips one character, then takes the bytes up to the terminator
    // (consumed), keeping at most maxLength of them. Stops the reader when no
    // terminator follows; value then becomes empty.
    bool readText(std::string& value, std::size_t maxLength);
    // A count of elements that each take at least bytesPerElement bytes of
    // text ("1 " is 2): 0 <= count <= bytes left / bytesPerElement.
    bool readCount(int& value, std::size_t bytesPerElement = 2);

    // Bytes not read yet.
    std::int64_t bytesLeft() const { return static_cast<std::int64_t>(in.size() - pos); }
    // Stops the reader as a failed read does (a caller's own check failed).
    void stop() { good = false; }

private:
    std::optional<std::string_view> nextToken();
    bool fail();

    std::string_view in;
    std::size_t pos = 0;
    bool good = true;
};

}  // namespace report
