#include "storage/TDefaultReportOptions.h"

#include "platform/Errors.h"
#include "platform/Folders.h"
#include "platform/Log.h"
#include "platform/Xml.h"
#include "storage/TXmlFileHolterReportData.h"
#include "storage/TableFile.h"

TDefaultReportOptions::TDefaultReportOptions(std::filesystem::path path) : path(std::move(path)) {
    open();
}

TDefaultReportOptions::~TDefaultReportOptions() {
    try {
        save();
    } catch (const std::exception& error) {
        platform::logError("storage", error.what());
    }
}

void TDefaultReportOptions::open() {
    if (!platform::fileExists(path)) {
        document = std::make_unique<TXmlFileHolterReportData>(path, true);
        return;
    }
    try {
        document = std::make_unique<TXmlFileHolterReportData>(path, false);
    } catch (const platform::XmlParseError& error) {
        // Never overwrite what could not be read: keep it aside and start
        // again from the built-in defaults.
        platform::logWarning("storage", error.what());
        moveDamagedFileAside(path);
        document = std::make_unique<TXmlFileHolterReportData>(path, true);
    }
}

void TDefaultReportOptions::set(const std::string& key, const std::string& value) {
    document->setOption(key, value);
}

std::string TDefaultReportOptions::get(const std::string& key) const {
    return document->getOption(key);
}

void TDefaultReportOptions::save() { document->save(); }

void TDefaultReportOptions::reset() {
    // The new document replaces the file atomically, so a failure leaves the
    // old options in place.
    document = std::make_unique<TXmlFileHolterReportData>(path, true);
}

void TDefaultReportOptions::applyTo(THolterReportData& report) const {
    for (std::string_view key : reportOptionKeys)
        report.setOption(std::string(key), document->getOption(std::string(key)));
    report.save();
}
