/*
 * Walks through the text with a single position that moves only past what a field used. Number
 * fields find the next token, parse it with from_chars and step over the parsed characters; the
 * narrower readers build on readInt and readDouble and add a range check. Any failure goes through
 * fail(), after which nextToken and readText refuse to go on.
 */
#include "report/text/DataTextReader.h"

#include <charconv>
#include <limits>

namespace report {

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

}  // namespace

bool DataTextReader::fail() {
    good = false;
    return false;
}

// Skips white space but leaves pos at the token's start; the caller moves it on after parsing.
std::optional<std::string_view> DataTextReader::nextToken() {
    if (!good) return std::nullopt;
    while (pos < in.size() && isSpace(in[pos])) ++pos;
    std::size_t end = pos;
    while (end < in.size() && !isSpace(in[end])) ++end;
    if (end == pos) return std::nullopt;
    return in.substr(pos, end - pos);
}

bool DataTextReader::readInt(int& value) {
    auto token = nextToken();
    if (!token) return fail();
    int parsed = 0;
    auto [ptr, ec] = std::from_chars(token->data(), token->data() + token->size(), parsed);
    // An integer too large for int sets ec as well, so it stops the reader instead of wrapping.
    if (ec != std::errc() || ptr == token->data()) return fail();
    // Moves to where parsing stopped, not to the token's end: "12ab" gives 12 and leaves "ab" for
    // the next field.
    pos = static_cast<std::size_t>(ptr - in.data());
    value = parsed;
    return true;
}

bool DataTextReader::readInt(int& value, int minimum, int maximum) {
    int parsed = 0;
    if (!readInt(parsed)) return false;
    // The number is already consumed here, but the stopped reader makes that position irrelevant.
    if (parsed < minimum || parsed > maximum) return fail();
    value = parsed;
    return true;
}

bool DataTextReader::readInt16(std::int16_t& value) {
    int parsed = 0;
    if (!readInt(parsed)) return false;
    if (parsed < std::numeric_limits<std::int16_t>::min() ||
        parsed > std::numeric_limits<std::int16_t>::max())
        return fail();
    value = static_cast<std::int16_t>(parsed);
    return true;
}

bool DataTextReader::readBool(bool& value) {
    int parsed = 0;
    if (!readInt(parsed)) return false;
    value = parsed != 0;
    return true;
}

bool DataTextReader::readDouble(double& value) {
    auto token = nextToken();
    if (!token) return fail();
    const char* first = token->data();
    // from_chars takes no leading '+'; the stream reader of the writer's
    // counterpart did.
    if (*first == '+' && token->size() > 1) ++first;
    double parsed = 0;
    auto [ptr, ec] = std::from_chars(first, token->data() + token->size(), parsed);
    if (ec != std::errc() || ptr == first) return fail();
    pos = static_cast<std::size_t>(ptr - in.data());
    value = parsed;
    return true;
}

bool DataTextReader::readDouble(double& value, double minimum, double maximum) {
    double parsed = 0;
    if (!readDouble(parsed)) return false;
    // Written as a negated test because comparisons with NaN are false, so NaN fails too.
    if (!(parsed >= minimum && parsed <= maximum)) return fail();
    value = parsed;
    return true;
}

bool DataTextReader::readText(std::string& value, std::size_t maxLength) {
    value.clear();
    if (!good || pos >= in.size()) return fail();
    // A number field leaves pos on the blank after it, and this steps over that blank.
    std::size_t start = pos + 1;
    std::size_t end = start;
    while (end < in.size() && static_cast<unsigned char>(in[end]) != kTerminator) ++end;
    if (end >= in.size()) {
        pos = in.size();
        return fail();
    }
    value.assign(in.substr(start, std::min(end - start, maxLength)));
    // Continues after the terminator even when the text was shortened, so the next field starts in
    // the right place.
    pos = end + 1;
    return true;
}

bool DataTextReader::readCount(int& value, std::size_t bytesPerElement) {
    int parsed = 0;
    if (!readInt(parsed)) return false;
    std::size_t left = in.size() - pos;
    // Dividing the bytes left avoids the overflow that a multiplication could cause: with 7 bytes
    // left and 2 per element, at most 3 elements pass. The max keeps a size of 0 from dividing by
    // zero.
    if (parsed < 0 ||
        static_cast<std::size_t>(parsed) > left / std::max<std::size_t>(bytesPerElement, 1))
        return fail();
    value = parsed;
    return true;
}

}  // namespace report
