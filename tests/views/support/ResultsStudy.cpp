/*
 * Sets up a study with named channels and creates each analysis on first request, returning the
 * same one afterwards.
 */
#include "views/support/ResultsStudy.h"

#include "model/TChannel.h"

ResultsStudy::ResultsStudy(int channels, std::string start)
    : fixture("N N@83400", 10, 250, channels, std::move(start)), study(fixture.study) {
    const char* names[] = {"I", "II", "III", "V5"};
    // Four names exist, so channels must not exceed 4.
    for (int c = 0; c < channels; ++c) study.signal->getChannel(c)->setName(names[c]);
}

PublishingAnalysis& ResultsStudy::analysis(const std::string& name) {
    auto& slot = analyses[name];
    if (!slot) {
        slot = std::make_unique<PublishingAnalysis>();
        study.addAnalysis(name, slot.get());
    }
    return *slot;
}
