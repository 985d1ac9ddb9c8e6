#pragma once

#include <functional>
#include <string>

#include "report/ReportValue.h"

namespace report {

// Replaces every "[name]" of a text by its value in one pass: a substituted
// value is never scanned again, so a value holding brackets stays as it is.
// "[PAGE#]" is the sheet number; other names go to the resolver (an
// untouched value prints as nothing, a number in decimal). A '[' without a
// closing ']' is kept as written.
class VariableText {
public:
    using Resolver = std::function<ReportValue(const std::string&)>;

    VariableText(Resolver resolver, int sheetNumber);

    std::string operator()(const std::string& text) const;

private:
    std::string valueOf(const std::string& name) const;

    Resolver resolve;
    int sheet;
};

}  // namespace report
