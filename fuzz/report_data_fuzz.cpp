// The ".report" document: a document that is not well-formed XML gives
// platform::XmlParseError, reading never changes the file (a file of 0 bytes
// is the one documented exception: it becomes an empty document), and what
// was read saves to a file that reads back the same.
#include "fuzz/support/Contracts.h"
#include "platform/files/Xml.h"
#include "storage/TXmlFileHolterReportData.h"

void writeSeeds(const std::filesystem::path& folder) {
    const auto path = fuzz::freshScratchFolder() / "seed.report";
    TXmlFileHolterReportData report(path, true);
    report.setUserData("HEART_RATE/avgBPMvalue", "72");
    report.setUserData("PVC/TotalCount", "Texto con acentos: áéí Łódź <&>");
    report.setOption("printSTTable", "0");
    report.setOption("fullDisclosureMinutesPerPage", "30");
    report.save();
    fuzz::writeSeedFile(folder, "report", path);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto path = fuzz::freshScratchFolder() / "00000001.report";
    const std::string_view original = fuzz::asText(data, size);
    fuzz::writeBytes(path, original);
    try {
        TXmlFileHolterReportData report(path, false);
        report.getOption("printSTTable");
        report.getUserData("PVC/TotalCount");
    } catch (const platform::XmlParseError&) {
        fuzz::require(fuzz::readBytes(path) == original,
                      "a document that does not parse was changed");
        return 0;
    }
    if (size > 0) fuzz::require(fuzz::readBytes(path) == original, "reading changed the document");
    fuzz::requireStableSave(path, [&] { TXmlFileHolterReportData(path, false).save(); });
    return 0;
}
