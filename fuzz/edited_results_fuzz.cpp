// The ".results" document: a document that is not well-formed XML gives
// platform::XmlParseError, reading never changes the file, and what was read
// saves to a file that reads back the same.
#include "fuzz/support/Contracts.h"
#include "platform/files/Xml.h"
#include "storage/TXmlFileHolterEditedResults.h"

void writeSeeds(const std::filesystem::path& folder) {
    const auto path = fuzz::freshScratchFolder() / "seed.results";
    TXmlFileHolterEditedResults results(path, true);
    results.setValue("HEART_RATE/avgBPMvalue", 72.5);
    results.setGroupValue("PVC/TotalCount", 3, 12);
    results.setChannelValue("ST/STLEVEL_AVG", 1, -0.125);
    results.setChannelGroupValue("QT/QTINTERVAL_AVG", 2, 0, 401.25);
    results.setValue("Nombre con acentos: áéí Łódź", 1e-7);
    results.save();
    fuzz::writeSeedFile(folder, "results", path);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto path = fuzz::freshScratchFolder() / "00000001.results";
    const std::string_view original = fuzz::asText(data, size);
    fuzz::writeBytes(path, original);
    try {
        TXmlFileHolterEditedResults results(path, false);
        results.hasValue("HEART_RATE/avgBPMvalue");
    } catch (const platform::XmlParseError&) {
        fuzz::require(fuzz::readBytes(path) == original,
                      "a document that does not parse was changed");
        return 0;
    }
    fuzz::require(fuzz::readBytes(path) == original, "reading changed the document");
    fuzz::requireStableSave(path, [&] { TXmlFileHolterEditedResults(path, false).save(); });
    return 0;
}
