/*
 * Each call appends one field to a growing string, in the form DataTextReader takes apart again in
 * the same order.
 */
#include "report/text/DataTextWriter.h"

#include <charconv>

#include "report/text/DataTextReader.h"

namespace report {

void DataTextWriter::writeInt(std::int64_t value) {
    // The longest 64-bit integer has 20 characters with its sign, so the conversion always fits.
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, static_cast<std::size_t>(result.ptr - buffer));
    out += ' ';
}

void DataTextWriter::writeBool(bool value) { out += value ? "1 " : "0 "; }

void DataTextWriter::writeDouble(double value) {
    // to_chars with a precision is specified as printf in the C locale.
    char buffer[64];
    auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 20);
    out.append(buffer, static_cast<std::size_t>(result.ptr - buffer));
    out += ' ';
}

void DataTextWriter::writeText(std::string_view text, std::size_t maxLength) {
    for (char c : text.substr(0, maxLength))
        out += static_cast<unsigned char>(c) == DataTextReader::kTerminator ? '?' : c;
    out += static_cast<char>(DataTextReader::kTerminator);
    // readText skips exactly one character before a text, and after another text this blank is
    // that character.
    out += ' ';
}

}  // namespace report
