/*
 * Builds the beat count text in two passes: countedLabels() collects the labels that take part
 * with their counts, then reportClassSummary() sums them and formats one line each. The sum must
 * be complete before the first line, since each percentage is taken of it.
 */
#include "report/ReportClassSummary.h"

#include <charconv>
#include <vector>

#include "model/TBeatClassification.h"
#include "platform/text/Translation.h"

namespace {

constexpr std::string_view kTotalLine = "\nTotal de latidos clasificados: %i\n";

struct LabelCount {
    std::string label;
    int type;
    int beats;
};

std::string percent(double value) {
    char text[64];
    // to_chars writes no terminating zero, so the returned end pointer sets the string's length.
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2);
    return std::string(text, end.ptr);
}

std::vector<LabelCount> countedLabels(TBeatClassification& classification) {
    std::vector<LabelCount> out;
    for (int i = 0; i < classification.getLabelCount(); ++i) {
        std::string label = classification.getLabel(i);
        const int type = classification.getLabelType(label);
        // Skipped before counting, so these beats enter neither the lines nor the total.
        if (type == TBeatClassification::INDETERMINATE) continue;
        const int beats = classification.countBeats(label);
        out.push_back({std::move(label), type, beats});
    }
    return out;
}

std::string line(const LabelCount& entry, long long total) {
    // The subtype keeps its slash and starts at the first one: "A/b/c" gives "/b/c", and a label
    // without a slash gives nothing. An entry of 25 beats in a total of 200 ends in ": 25 -
    // (12.50%)".
    const auto slash = entry.label.find('/');
    const std::string subtype = slash == std::string::npos ? "" : entry.label.substr(slash);
    return typeLabel(entry.type) + subtype + ": " + std::to_string(entry.beats) + " - (" +
           percent(static_cast<double>(entry.beats) / static_cast<double>(total) * 100.0) + "%)\n";
}

std::string totalLine(long long total) {
    std::string text = platform::translate(kTotalLine);
    const auto at = text.find("%i");
    // A translation without "%i" is kept as it is, without the number.
    if (at != std::string::npos) text.replace(at, 2, std::to_string(total));
    return text;
}

}  // namespace

std::string reportClassSummary(TBeatClassification& classification) {
    const std::vector<LabelCount> labels = countedLabels(classification);
    long long total = 0;
    for (const LabelCount& entry : labels) total += entry.beats;
    std::string text;
    for (const LabelCount& entry : labels)
        if (entry.beats != 0) text += line(entry, total);
    return text + totalLine(total);
}
