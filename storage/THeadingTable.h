#pragma once

#include <filesystem>
#include <vector>

#include "model/HeadingData.h"
#include "storage/TSavedContent.h"

// The letterhead table "HEADINGS" of the database folder: root "headingTable"
// version="1", one "heading" per letterhead in table order with the elements
// "name", "department", "logo", "data0", "data1", "sign", "printSign",
// "selected" in this order (not the field order of HeadingData). A file of
// another root element of which no heading reads is set aside as a damaged
// one (setAsideWhenForeign) and the table starts empty. The
// letterheads live in the database's `headings`; this class only reads and
// writes the file. UI thread only.
class THeadingTable {
public:
    explicit THeadingTable(std::filesystem::path folder);

    // Empties `headings` and reads the table into it. A missing file, or one
    // that does not parse (moved aside under a dated name first), is written
    // at once as an empty table. Throws EHolterError when that write fails.
    void loadHeadingTable(std::vector<HeadingData>& headings);

    // Writes the letterheads in order through the atomic replace; throws
    // EHolterError on failure (old file intact) after putting the
    // letterheads last read or written back into `headings`.
    void saveHeadingTable(std::vector<HeadingData>& headings);

    const std::filesystem::path& tablePath() const { return path; }

private:
    void writeHeadingTable(const std::vector<HeadingData>& headings) const;

    std::filesystem::path path;
    TSavedContent<std::vector<HeadingData>> saved;
};
