#pragma once

#include <filesystem>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "platform/Errors.h"
#include "platform/Log.h"
#include "platform/numbers/NumberText.h"
#include "storage/TableFile.h"

// Reading and writing the record elements of a table document, shared by the
// study and patient tables.

// The records of every direct child element of the root named exactly
// `elementName`, in document order (other nodes are passed over). `read`
// fills a blank record and answers false for a record to skip, which is
// logged with its position and not fatal to the rest; the file is then
// copied aside (copyDamagedFileAside), so that the next save, which writes
// only the records read, loses nothing (a copy that fails is logged).
template <class Record, class Read>
std::vector<Record> readTableRecords(const pugi::xml_document& document, const char* elementName,
                                     const std::filesystem::path& path, Read&& read) {
    std::vector<Record> records;
    int position = 0;
    for (pugi::xml_node element : document.document_element().children(elementName)) {
        ++position;
        Record record;
        if (read(element, record))
            records.push_back(record);
        else
            platform::logWarning("storage", path.string() + ": " + elementName + " " +
                                                platform::formatInt(position) +
                                                " skipped, its \"id\" is not a number");
    }
    if (records.size() != static_cast<std::size_t>(position)) {
        try {
            platform::logWarning("storage", path.string() + ": records skipped; kept whole as " +
                                                copyDamagedFileAside(path).string());
        } catch (const EHolterError& error) {
            platform::logError("storage", error.what());
        }
    }
    return records;
}

// Writes the records as `elementName` children of a new `rootName` table
// through the atomic replace; an empty table is the root alone.
template <class Record, class Write>
void saveTableRecords(const std::vector<Record>& records, const char* rootName,
                      const char* elementName, const std::filesystem::path& path, Write&& write) {
    const auto document = newTableDocument(rootName);
    pugi::xml_node root = document->document_element();
    for (const Record& record : records) write(root.append_child(elementName), record);
    saveTableFile(*document, path);
}
