/*
 * The scan takes turns between copying plain text and printing the name found between two
 * brackets, until no complete pair is left.
 */
#include "report/VariableText.h"

#include "platform/numbers/NumberText.h"

namespace report {

VariableText::VariableText(Resolver resolver, int sheetNumber)
    : resolve(std::move(resolver)), sheet(sheetNumber) {}

std::string VariableText::operator()(const std::string& text) const {
    std::string out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t open = text.find('[', pos);
        // When no '[' is found, close becomes npos too, so one test covers either bracket missing.
        std::size_t close = open == std::string::npos ? open : text.find(']', open + 1);
        if (close == std::string::npos) {
            out.append(text, pos);
            break;
        }
        out.append(text, pos, open - pos);
        // The first ']' ends the name: "[a[b]" looks up "a[b".
        out += valueOf(text.substr(open + 1, close - open - 1));
        pos = close + 1;
    }
    return out;
}

std::string VariableText::valueOf(const std::string& name) const {
    if (name == "PAGE#") return platform::formatInt(sheet);
    // Calling an empty std::function throws, so a default value stands in for a missing resolver.
    ReportValue value = resolve ? resolve(name) : ReportValue{};
    if (auto* text = std::get_if<std::string>(&value)) return *text;
    if (auto* number = std::get_if<std::int64_t>(&value)) return platform::formatInt(*number);
    return {};
}

}  // namespace report
