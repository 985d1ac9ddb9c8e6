#include "storage/TDefaultReportOptions.h"

#include "platform/Errors.h"
#include "platform/Log.h"
#include "platform/end/UnsavedWork.h"
#include "platform/files/DamagedFileAside.h"
#include "platform/files/Folders.h"
#include "platform/files/Xml.h"
#include "platform/text/Translation.h"
#include "storage/TXmlFileHolterReportData.h"
#include "storage/TableFile.h"

namespace {

std::string changesText() {
    return platform::translate("las opciones de informe predeterminadas (%s)");
}

}  // namespace

TDefaultReportOptions::TDefaultReportOptions(std::filesystem::path path) : path(std::move(path)) {
    open();
}

TDefaultReportOptions::~TDefaultReportOptions() {
    platform::unsavedWork::saveOnTheWayOut(
        "storage", [this] { saveChanges(); }, changesText(), path);
}

// Built-in defaults that no file holds yet are written at the first save.
void TDefaultReportOptions::open() {
    unsaved = true;
    if (!platform::fileExists(path)) {
        document = std::make_unique<TXmlFileHolterReportData>(path, true);
        return;
    }
    try {
        document = std::make_unique<TXmlFileHolterReportData>(path, false);
        unsaved = false;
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
    unsaved = true;
}

std::string TDefaultReportOptions::get(const std::string& key) const {
    return document->getOption(key);
}

// The file is replaced atomically, so after a failed write it still holds
// the options as last written, and memory goes back to them; when they
// cannot be read again either, memory keeps what it holds, unsaved.
template <class Write>
void TDefaultReportOptions::writeOrReload(Write&& write) {
    try {
        write();
        unsaved = false;
    } catch (...) {
        document = std::make_unique<TXmlFileHolterReportData>(path, false);
        unsaved = false;
        throw;
    }
}

void TDefaultReportOptions::save() {
    writeOrReload([this] { document->save(); });
}

void TDefaultReportOptions::reset() {
    writeOrReload([this] { document = std::make_unique<TXmlFileHolterReportData>(path, true); });
}

bool TDefaultReportOptions::hasChanges() { return unsaved; }

void TDefaultReportOptions::saveChanges() {
    if (unsaved) save();
}

void TDefaultReportOptions::dropChanges() { unsaved = false; }

std::string TDefaultReportOptions::changesName() const {
    return platform::unsavedWork::named(changesText(), path);
}

void TDefaultReportOptions::applyTo(THolterReportData& report) const {
    for (std::string_view key : reportOptionKeys)
        report.setOption(std::string(key), document->getOption(std::string(key)));
    report.save();
}
