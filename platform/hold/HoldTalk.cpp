#include "platform/hold/HoldTalk.h"

#include <cstdio>

#include "platform/text/Translation.h"

namespace platform {

HoldTalk HoldTalk::onStandardError() {
    HoldTalk talk;
    talk.confirm = [](const std::string& question) {
        std::fprintf(stderr, "%s\n\n%s\n", question.c_str(),
                     translate("Esta herramienta no puede preguntar y responde No. Reridavo "
                               "Zuvoru hace esta pregunta al iniciarse.")
                         .c_str());
        return false;
    };
    talk.tell = [](const std::string& refusal) { std::fprintf(stderr, "%s\n", refusal.c_str()); };
    // Each change of words once: a folder first waited for, then known not
    // to answer, says both.
    talk.waiting = [told = std::string()](const std::string& notice) mutable {
        if (notice != told) std::fprintf(stderr, "%s\n", notice.c_str());
        told = notice;
    };
    return talk;
}

}  // namespace platform
