#include "storage/TDefaultReportOptions.h"

#include "platform/DamagedFileAside.h"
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
        platform::moveDamagedFileAside(path);
        document = std::make_unique<TXmlFileHolterReportData>(path, true);
    }
}

void TDefaultReportOptions::set(const std::string& key, const std::string& value) {
    document->setOption(key, value);
}

std::string TDefaultReportOptions::get(const std::string& key) const {
    return document->getOption(key);
}

// The file is replaced atomically, so after a failed write it still holds
// the options as last written, and memory goes back to them.
template <class Write>
void TDefaultReportOptions::writeOrReload(Write&& write) {
    try {
        write();
    } catch (...) {
        document = std::make_unique<TXmlFileHolterReportData>(path, false);
        throw;
    }
}

void TDefaultReportOptions::save() {
    writeOrReload([this] { document->save(); });
}

void TDefaultReportOptions::reset() {
    writeOrReload([this] { document = std::make_unique<TXmlFileHolterReportData>(path, true); });
}

void TDefaultReportOptions::applyTo(THolterReportData& report) const {
    for (std::string_view key : reportOptionKeys)
        report.setOption(std::string(key), document->getOption(std::string(key)));
    report.save();
}
