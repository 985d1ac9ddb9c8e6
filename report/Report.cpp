/*
 * Stores a report's pages and datasets and finds pages, bands and objects by name. The searches
 * walk the tree in stored order and return the first match, so a later duplicate name is not
 * reached; no match gives null. The pointers they return stay owned by the report.
 */
#include "report/Report.h"

#include <QString>

namespace report {

namespace {

// Compared as Unicode text rather than bytes, so accented letters also match in either case.
bool sameName(std::string_view a, std::string_view b) {
    return QString::fromUtf8(a.data(), static_cast<qsizetype>(a.size()))
               .compare(QString::fromUtf8(b.data(), static_cast<qsizetype>(b.size())),
                        Qt::CaseInsensitive) == 0;
}

}  // namespace

ReportPage& Report::add(std::unique_ptr<ReportPage> page) {
    pages.push_back(std::move(page));
    // The reference is to the page itself, not to the vector's slot, so adding further pages does
    // not invalidate it.
    return *pages.back();
}

void Report::setDataset(const std::string& name, ReportDataset dataset) {
    datasets[name] = std::move(dataset);
}

const ReportDataset& Report::dataset(const std::string& name) const {
    // Static, so the reference returned for an unknown name stays valid after the call. Unlike the
    // find methods, this lookup is case-sensitive.
    static const ReportDataset kEmpty;
    auto found = datasets.find(name);
    return found == datasets.end() ? kEmpty : found->second;
}

ReportPage* Report::findPage(std::string_view name) const {
    for (const auto& page : pages)
        if (sameName(page->name, name)) return page.get();
    return nullptr;
}

ReportBand* Report::findBand(std::string_view name) const {
    for (const auto& page : pages)
        for (const auto& band : page->bands)
            if (sameName(band->name, name)) return band.get();
    return nullptr;
}

ReportObject* Report::findObject(std::string_view name) const {
    for (const auto& page : pages)
        for (const auto& band : page->bands)
            for (const auto& object : band->objects)
                if (sameName(object->name, name)) return object.get();
    return nullptr;
}

}  // namespace report
