// The shipped "TypeLabels" catalogues (built by the "catalogues" target). The
// language is process-wide, so this program is the only one that changes it.
#include <gtest/gtest.h>

#include <string>

#include "model/TBeatClassification.h"
#include "platform/text/Translation.h"

namespace {

std::string folded(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

}  // namespace

TEST(TypeLabelCatalogues, EveryLanguageGivesSixUsableLabels) {
    for (const char* language : {"en", "es", "it", "pt"}) {
        platform::setLanguage(language);
        for (int type = 0; type < TBeatClassification::kTypeCount; ++type) {
            const std::string label = typeLabel(type);
            EXPECT_NE(label, typeCode(type)) << language << ": no catalogue entry for " << type;
            EXPECT_EQ(label.find('/'), std::string::npos) << language << ": " << label;
            // setBasicTypeLabel refuses a label another type has, ignoring case.
            for (int other = 0; other < type; ++other)
                EXPECT_NE(folded(label), folded(typeLabel(other))) << language;
        }
    }
    platform::setLanguage("en");
    EXPECT_EQ(typeLabel(0), "Normal");
    EXPECT_EQ(typeLabel(6), "");
    platform::setLanguage("");
    EXPECT_EQ(typeLabel(4), "%P");
}
