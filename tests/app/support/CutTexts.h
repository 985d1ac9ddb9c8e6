#pragma once

#include <string>
#include <vector>

class QWidget;

// The captions of a laid-out window that do not fit their widget: labels
// (unless they wrap) and buttons narrower or lower than their text needs.
// Each entry names the widget's text and its width against the one needed.
std::vector<std::string> cutTexts(const QWidget& window);
