#pragma once

#include <string>

class THolterStudy;

// The whole conclusion of a study. The study record keeps only its first
// 1999 characters (as readers of the record expect); a longer conclusion is
// also kept whole in the study's report document, under the user-data key
// "study/conclusion", and taken back from there when the study is opened.
class TStudyConclusion {
public:
    static constexpr const char* kKey = "study/conclusion";

    // After the record was written with `stored`: keeps the map's conclusion
    // whole in the report document when the record could not hold it all,
    // and drops a copy there that is no longer needed. Writes the document
    // only when it changed; a study without one is left alone.
    static void keep(THolterStudy& study, const std::string& stored);

    // After the map was filled from the record: the kept conclusion when it
    // continues the record's text. A record whose text was changed elsewhere
    // wins over an older kept copy.
    static void restore(THolterStudy& study);
};
