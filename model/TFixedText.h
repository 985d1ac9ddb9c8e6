#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// A text field of a fixed-width record: in the stored form (one byte per
// character, ISO-8859-1) a field of N characters holds at most N - 1
// characters and its terminator. In memory the text is UTF-8; assigning a
// longer text keeps its first N - 1 characters and never splits a character,
// so whatever the record holds also fits its stored field.
template <std::size_t N>
class TFixedText {
    static_assert(N >= 1, "a field needs room for its terminator");

public:
    static constexpr std::size_t width = N;
    static constexpr std::size_t maxCharacters = N - 1;

    TFixedText() = default;
    explicit TFixedText(std::string_view text) { assign(text); }

    TFixedText& operator=(std::string_view text) {
        assign(text);
        return *this;
    }

    void assign(std::string_view text) { value.assign(text.substr(0, cutPosition(text))); }

    const std::string& str() const { return value; }
    const char* c_str() const { return value.c_str(); }
    bool empty() const { return value.empty(); }
    operator std::string_view() const { return value; }

    friend bool operator==(const TFixedText&, const TFixedText&) = default;

private:
    // Byte position after the first maxCharacters characters (every byte that
    // is not a UTF-8 continuation byte starts a character).
    static std::size_t cutPosition(std::string_view text) {
        std::size_t characters = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const bool starts = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
            if (starts && characters++ == maxCharacters) return i;
        }
        return text.size();
    }

    std::string value;
};
