/*
 * Moves six string lists between vectors owned by the caller and one XML table. Element names and
 * lists are paired by position alone, in reading as in writing. A copy of the lists is remembered
 * after loading, and a save that throws puts remembered lists back before the error goes on.
 */
#include "storage/TAuxTables.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "model/THolterDatabase.h"
#include "platform/files/Xml.h"
#include "storage/TableFile.h"

namespace fs = std::filesystem;

namespace {

// The row's index in kPickLists is also the index into PickLists, so a new or moved row needs the
// same change in listsOf.
struct PickListTable {
    const char* tableElement;
    const char* itemElement;
    bool onlyNamedItems;  // the plans table reads only "Plan" items
};

// In file order, matching PickLists.
constexpr std::array<PickListTable, 6> kPickLists = {{
    {"PlansTable", "Plan", true},
    {"DoctorsTable", "Doctors", false},
    {"RefersTable", "Refers", false},
    {"TreatmentTable", "Treatment", false},
    {"MedicationTable", "Medication", false},
    {"CommentsTable", "Comments", false},
}};

// Text and comments between the elements are not items, even in a table that takes any element
// name.
bool isItem(pugi::xml_node node, const PickListTable& table) {
    return node.type() == pugi::node_element &&
           (!table.onlyNamedItems || std::strcmp(node.name(), table.itemElement) == 0);
}

// Appends without clearing, so two DoctorsTable elements with 2 and 3 items give one list of 5.
void readPickList(pugi::xml_node root, const PickListTable& table, std::vector<std::string>& list) {
    for (pugi::xml_node tableElement : root.children(table.tableElement))
        for (pugi::xml_node item : tableElement.children())
            if (isItem(item, table)) list.push_back(platform::textContent(item));
}

}  // namespace

TAuxTables::PickLists TAuxTables::listsOf(THolterDatabase& database) {
    return {&database.planList,      &database.doctorList,     &database.referringDoctorList,
            &database.treatmentList, &database.medicationList, &database.commentList};
}

TAuxTables::TAuxTables(fs::path folder) : path(std::move(folder) / "AUXTABLES") {}

void TAuxTables::loadAuxTables(const PickLists& lists) {
    // Emptied before the file is looked at, so that a missing file cannot leave an earlier content
    // standing.
    for (std::vector<std::string>* list : lists) list->clear();
    const auto document = parseTableFile(path);
    if (document) {
        for (std::size_t i = 0; i < kPickLists.size(); ++i)
            readPickList(document->document_element(), kPickLists[i], *lists[i]);
        // One item in any of the lists is enough to show that the document is a pick-list table.
        const bool readSomething =
            std::any_of(lists.begin(), lists.end(),
                        [](const std::vector<std::string>* list) { return !list->empty(); });
        setAsideWhenForeign(*document, "AuxiliarTables", readSomething, path);
    }
    // Also done without a document: six empty lists are then what a failed first save goes back
    // to.
    saved.remember(copiesOf(lists));
}

TAuxTables::ListCopies TAuxTables::copiesOf(const PickLists& lists) {
    ListCopies copies;
    for (std::size_t i = 0; i < lists.size(); ++i) copies[i] = *lists[i];
    return copies;
}

void TAuxTables::saveAuxTables(const PickLists& lists) {
    ListCopies content = copiesOf(lists);
    try {
        saved.save(content, [&] { writeAuxTables(lists); });
    } catch (...) {
        // By now content holds the lists last read or written, no longer the ones that could not
        // be saved.
        for (std::size_t i = 0; i < lists.size(); ++i) *lists[i] = std::move(content[i]);
        throw;
    }
}

void TAuxTables::writeAuxTables(const PickLists& lists) const {
    const auto document = newTableDocument("AuxiliarTables");
    pugi::xml_node root = document->document_element();
    for (std::size_t i = 0; i < kPickLists.size(); ++i) {
        pugi::xml_node tableElement = root.append_child(kPickLists[i].tableElement);
        for (const std::string& item : *lists[i])
            platform::appendTextElement(tableElement, kPickLists[i].itemElement, item);
    }
    saveTableFile(*document, path);
}
