#pragma once

#include <string>

// The report's user data (values typed in to replace report values, keyed like
// "PAUSE/PAUSE_MAX") and its print options ("printSummaryTable" = "true"),
// as two separate spaces of text values. Set and remove change memory only;
// save() writes the document.
//
// Texts are returned by value, so a caller's copy stays valid whatever later
// happens to the entry. A get of a key that is not stored answers the empty
// text and stores nothing.
class THolterReportData {
public:
    virtual ~THolterReportData() = default;

    virtual bool hasUserData(const std::string& key) = 0;
    virtual std::string getUserData(const std::string& key) = 0;
    virtual void setUserData(const std::string& key, const std::string& value) = 0;
    // Removing a key that is not stored is no error.
    virtual void removeUserData(const std::string& key) = 0;

    // The built-in default of an option, empty when the key has none.
    virtual std::string getDefaultOption(const std::string& key) = 0;
    // The stored option text (even when empty), else getDefaultOption(key).
    virtual std::string getOption(const std::string& key) = 0;
    virtual void setOption(const std::string& key, const std::string& value) = 0;

    virtual void save() = 0;
};
