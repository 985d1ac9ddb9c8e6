#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "storage/IKeptChanges.h"

class THolterReportData;
class TXmlFileHolterReportData;

// The database's default report options: a report document over the file
// "DefaultReportOptions", from which every new study's report document takes
// the 24 carried options (reportOptionKeys), and which the report options
// dialog updates after each confirmed study. set() changes memory only; the
// database calls save() after each change it makes, and the destructor saves
// what is left unsaved (built-in defaults no file holds yet, a change whose
// save failed and whose file could not be read again), keeping a failure for
// the user (platform/end/UnsavedWork.h).
// A file that does not parse is moved aside under a dated name and replaced
// by the built-in defaults. UI thread only.
class TDefaultReportOptions : public IKeptChanges {
public:
    // Opens the file when it exists, else creates it with the built-in
    // defaults. Throws EHolterError when a file cannot be written or moved.
    explicit TDefaultReportOptions(std::filesystem::path path);
    // Saves what is unsaved; a failure is kept, never thrown.
    ~TDefaultReportOptions() override;

    void set(const std::string& key, const std::string& value);
    // The stored text, else the key's built-in default, else empty.
    std::string get(const std::string& key) const;
    // Throws EHolterError when the file cannot be written; the old file is
    // kept and the options in memory are read from it again.
    void save();
    // Discards the options and the file; a new file with the built-in
    // defaults is written at once. On failure as save().
    void reset();
    // Sets each of the 24 carried options of `report` to this document's
    // value and saves `report` (a new study's report document).
    void applyTo(THolterReportData& report) const;

    bool hasChanges() override;
    void saveChanges() override;
    void dropChanges() override;
    std::string changesName() const override;

private:
    void open();
    template <class Write>
    void writeOrReload(Write&& write);

    std::filesystem::path path;
    std::unique_ptr<TXmlFileHolterReportData> document;
    bool unsaved = true;
};
