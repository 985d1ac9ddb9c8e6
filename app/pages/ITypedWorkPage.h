#pragma once

#include <optional>
#include <string>

// The role of a page that holds what the user typed until it is saved (the
// conclusion): when the program ends with nobody to ask (a signal), the
// study window has it stored in the study, as the page's own save would
// store it, before the windows hide, so that leaving the page asks nothing
// and the end saves it with the study.
class ITypedWorkPage {
public:
    virtual ~ITypedWorkPage() = default;
    // Stores what was typed and not saved in the study, writing nothing:
    // what it is as the user is told of it ("la conclusión del informe
    // (00000001.study)"), none when nothing was.
    virtual std::optional<std::string> keepTyped() = 0;
};
