// The RTF reader of the report's conclusion: any input reads without failing
// (cut and foreign RTF included), the writer's output is 7-bit ASCII, and
// writing what was read is stable: write(read(write(d))) == write(d).
#include "fuzz/support/FuzzFolder.h"
#include "report/text/RtfReader.h"
#include "report/text/RtfWriter.h"

void writeSeeds(const std::filesystem::path& folder) {
    report::RtfDocument document;
    report::RtfParagraph paragraph;
    paragraph.alignment = report::RtfAlignment::Center;
    report::RtfRun run;
    run.text = "Conclusión: ritmo sinusal\tŁódź 😀";
    run.font = "Arial";
    run.halfPoints = 20;
    run.bold = run.underline = true;
    run.color = 0xC00000;
    paragraph.runs = {run};
    report::RtfParagraph bullet;
    bullet.bullet = true;
    bullet.runs = {run};
    document.paragraphs = {paragraph, bullet};
    fuzz::writeSeed(folder, "conclusion.rtf", report::RtfWriter::write(document));
    fuzz::writeSeed(folder, "foreign.rtf",
                    R"({\rtf1\ansi{\fonttbl{\f0\fswiss Arial;}}{\*\generator X;}{\info{\title T}})"
                    R"(\uc1\pard\qj\f0\fs24 caf\'e9 \u8364? {\pict 0a0b}\par})");
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    report::RtfDocument read = report::RtfReader::read(fuzz::asText(data, size));
    std::string once = report::RtfWriter::write(read);
    for (unsigned char c : once)
        fuzz::require(c < 0x80, "the RTF writer emitted a byte above 0x7F");
    std::string twice = report::RtfWriter::write(report::RtfReader::read(once));
    fuzz::require(twice == once, "writing what was read changed the RTF text");
    return 0;
}
