#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "model/THolterEditedResults.h"
#include "storage/TKeptDocumentChanges.h"

namespace pugi {
class xml_node;
}

// The physician's overrides of one study, kept in memory and in the study's
// ".results" document (root "holterEditedResults"; "value", "groupValue",
// "channelValue" and "channelGroupValue" children, in that order). The file is
// read once at construction and written whole by save(); nothing else touches
// it, and destruction discards what was not saved. A save that fails leaves
// what memory holds a change of the study (TKeptDocumentChanges) until a
// save succeeds or it is dropped: closing the study saves it.
//
// Values pass through the file as "%g" text, so they come back rounded to six
// significant digits. Names are UTF-8 in memory; the file is ISO-8859-1 with
// numeric references for characters outside it. UI thread only.
class TXmlFileHolterEditedResults : public THolterEditedResults, public TKeptDocumentChanges {
public:
    struct GroupValue {
        std::string name;
        int groupIndex = 0;
        bool operator<(const GroupValue& other) const;
    };
    struct ChannelValue {
        std::string name;
        int channel = 0;
        bool operator<(const ChannelValue& other) const;
    };
    struct ChannelGroupValue {
        std::string name;
        int channel = 0;
        int groupIndex = 0;
        bool operator<(const ChannelGroupValue& other) const;
    };

    // create: writes a document with the root element only, replacing any file
    // there. Otherwise reads the file; a missing file (or a folder of that
    // name) gives an empty document and no file until the first save.
    // Throws EHolterError when the file cannot be written (the old file stays
    // intact) and platform::XmlParseError when it is not well-formed XML or is
    // some other document (refuseForeignDocument) (a
    // file of 0 bytes included).
    TXmlFileHolterEditedResults(const std::filesystem::path& path, bool create);

    bool hasValue(const std::string& name) override;
    bool hasGroupValue(const std::string& name, int group) override;
    bool hasChannelValue(const std::string& name, int channel) override;
    bool hasChannelGroupValue(const std::string& name, int channel, int group) override;

    double getValue(const std::string& name) override;
    double getGroupValue(const std::string& name, int group) override;
    double getChannelValue(const std::string& name, int channel) override;
    double getChannelGroupValue(const std::string& name, int channel, int group) override;

    void setValue(const std::string& name, double value) override;
    void setGroupValue(const std::string& name, int group, double value) override;
    void setChannelValue(const std::string& name, int channel, double value) override;
    void setChannelGroupValue(const std::string& name, int channel, int group,
                              double value) override;

    void removeValue(const std::string& name) override;
    void removeGroupValue(const std::string& name, int group) override;
    void removeChannelValue(const std::string& name, int channel) override;
    void removeChannelGroupValue(const std::string& name, int channel, int group) override;

    void clear() override;
    // Writes the whole document through an atomic replace; on failure throws
    // EHolterError and the old file stays as it was.
    void save() override;

    std::string changesName() const override;

private:
    void readFile();
    void readChild(const pugi::xml_node& element);
    void writeFile() const;
    void writeWhole() const override { writeFile(); }

    std::filesystem::path path;
    std::map<std::string, double> values;
    std::map<GroupValue, double> groupValues;
    std::map<ChannelValue, double> channelValues;
    std::map<ChannelGroupValue, double> channelGroupValues;
};
