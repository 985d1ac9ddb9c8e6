#pragma once

#include <charconv>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// The arguments of the command-line tools of this folder, walked one by one;
// numbers are read without the process locale. Errors are
// std::invalid_argument naming the text that was wrong.
class CommandLine {
public:
    CommandLine(int argc, char** argv) : args(argv + 1, argv + argc) {}

    bool done() const { return at >= args.size(); }
    // The next argument (an option or a plain argument).
    std::string_view take() { return args[at++]; }
    // The value after the option just taken.
    std::string_view value() {
        if (done()) throw std::invalid_argument("missing value after " + std::string(args[at - 1]));
        return take();
    }
    int wholeNumber() { return wholeNumberOf(value()); }
    double number() { return parsed<double>(value(), "not a number: "); }

    static int wholeNumberOf(std::string_view text) {
        return parsed<int>(text, "not a whole number: ");
    }

private:
    template <class T>
    static T parsed(std::string_view text, const char* error) {
        T out{};
        const auto [end, code] = std::from_chars(text.data(), text.data() + text.size(), out);
        if (code != std::errc() || end != text.data() + text.size())
            throw std::invalid_argument(error + std::string(text));
        return out;
    }

    std::vector<std::string_view> args;
    std::size_t at = 0;
};
