/*
 * Builds the nesting with loops, so depth costs memory and no stack.
 */
#include "tests/support/NestedXml.h"

std::string nestedXml(int depth, const std::string& innermostText) {
    std::string text = R"(<?xml version="1.0" encoding="ISO-8859-1"?>)";
    // Seven bytes a level: three to open, four to close.
    text.reserve(text.size() + static_cast<std::size_t>(depth) * 7 + innermostText.size());
    for (int i = 0; i < depth; ++i) text += "<a>";
    text += innermostText;
    for (int i = 0; i < depth; ++i) text += "</a>";
    return text;
}
