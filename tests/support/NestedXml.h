#pragma once

#include <string>

// A well-formed XML document of `depth` elements each holding the next, the
// innermost holding `innermostText`: what a hostile file uses to exhaust the
// stack of a reader that walks the tree recursively.
std::string nestedXml(int depth, const std::string& innermostText = "x");
