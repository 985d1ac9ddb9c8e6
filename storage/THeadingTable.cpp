/*
 * Reads and writes the letterhead table through one field visitor, so both directions share the
 * same element names. A load that gets no usable table goes straight on to a save of the still
 * empty list. Saves run through the remembered content, which a successful load sets first.
 */
#include "storage/THeadingTable.h"

#include <utility>

#include "platform/files/Xml.h"
#include "storage/TableFile.h"

namespace fs = std::filesystem;

namespace {

// The letterhead fields in the order of the file's elements, which differs
// from the field order of HeadingData.
template <class Heading, class Visit>
void visitHeadingFields(Heading& h, Visit&& visit) {
    // The order of these calls is the order in which writeHeading appends the elements.
    visit("name", h.name);
    visit("department", h.department);
    visit("logo", h.logo);
    visit("data0", h.data0);
    visit("data1", h.data1);
    visit("sign", h.sign);
    visit("printSign", h.printSign);
    visit("selected", h.selected);
}

void readHeadings(pugi::xml_node root, std::vector<HeadingData>& headings) {
    for (pugi::xml_node element : root.children("heading")) {
        HeadingData heading;
        visitHeadingFields(heading, [element](const char* name, std::string& field) {
            field = getElementText(element, name);
        });
        headings.push_back(std::move(heading));
    }
}

void writeHeading(pugi::xml_node element, const HeadingData& heading) {
    visitHeadingFields(heading, [element](const char* name, const std::string& field) {
        platform::appendTextElement(element, name, field);
    });
}

}  // namespace

THeadingTable::THeadingTable(fs::path folder) : path(std::move(folder) / "HEADINGS") {}

void THeadingTable::loadHeadingTable(std::vector<HeadingData>& headings) {
    headings.clear();
    const auto document = parseTableFile(path);
    if (!document) return saveHeadingTable(headings);
    readHeadings(document->document_element(), headings);
    // A foreign document is set aside only when no heading was read from it, so the list saved
    // here is empty.
    if (setAsideWhenForeign(*document, "headingTable", !headings.empty(), path))
        return saveHeadingTable(headings);
    // What was just read becomes the content that a failed save puts back into the caller's list.
    saved.remember(headings);
}

void THeadingTable::saveHeadingTable(std::vector<HeadingData>& headings) {
    saved.save(headings, [&] { writeHeadingTable(headings); });
}

void THeadingTable::writeHeadingTable(const std::vector<HeadingData>& headings) const {
    const auto document = newTableDocument("headingTable");
    pugi::xml_node root = document->document_element();
    for (const HeadingData& heading : headings) writeHeading(root.append_child("heading"), heading);
    saveTableFile(*document, path);
}
