// The signal file's XML header, read as the database reads a working signal
// file: a header that cannot be read leaves the caller's records exactly as
// they were, a format that opens no signal is refused with EHolterError, a
// format that passes opens the samples, and nothing changes the file. Input:
// the first bytes of the file; a shorter input is zero-filled to the 4096-byte
// header area and followed by two blocks of samples of every channel.
#include <vector>

#include "fuzz/support/FuzzFolder.h"
#include "fuzz/support/SeedRecords.h"
#include "platform/Errors.h"
#include "platform/numbers/NumberText.h"
#include "storage/TRawFileHolterDatabase.h"
#include "storage/TRawFileSignal.h"
#include "storage/TSignalFileHeaderReader.h"
#include "storage/TSignalFileHeaderWriter.h"

namespace {

constexpr std::size_t kHeaderSize = TSignalFileHeaderWriter::kHeaderSize;

std::string fileOf(std::string_view input) {
    std::string file(input);
    if (file.size() > kHeaderSize) return file;
    file.resize(kHeaderSize, '\0');
    for (int i = 0; i < 2 * 4 * 4096; ++i) file += static_cast<char>(i * 7);
    return file;
}

std::string seedHeader(int channels, bool pacemaker) {
    const auto path = fuzz::freshScratchFolder() / "seed.ecg";
    fuzz::writeSampleSignalFile(path, 42, channels, pacemaker, 0);
    const std::string file = fuzz::readBytes(path);
    return file.substr(0, file.find('\0'));
}

void openSamples(const std::string& path, const THolterDatabase::StudyData& study) {
    TRawFileSignal<signed char> signal(path.c_str(), platform::leadingInt(study.ECGChannels),
                                       platform::leadingInt(study.ECGSamplingRate),
                                       static_cast<int>(kHeaderSize), 0);
    TRawFileHolterDatabase::applyChannelNames(study, &signal);
    TRawFileHolterDatabase::applyChannelGains(study, &signal);
    std::vector<double> samples(4096 + 2);
    for (int channel = 0; channel < signal.getChannelCount(); ++channel)
        signal.readSamples(channel, -1, static_cast<int>(samples.size()), samples.data());
}

}  // namespace

void writeSeeds(const std::filesystem::path& folder) {
    fuzz::writeSeed(folder, "header-3", seedHeader(3, false));
    fuzz::writeSeed(folder, "header-1", seedHeader(1, true));
    fuzz::writeSeed(folder, "header-4", seedHeader(4, false));
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = (fuzz::freshScratchFolder() / "10000001.ecg").string();
    const std::string file = fileOf(fuzz::asText(data, size));
    fuzz::writeBytes(path, file);

    const auto untouchedStudy = fuzz::sampleStudy(99);
    const auto untouchedPatient = fuzz::samplePatient(99);
    auto study = untouchedStudy;
    auto patient = untouchedPatient;
    auto alonePatient = untouchedPatient;
    const bool read = TSignalFileHeaderReader::readStudyAndPatient(path, study, patient);
    fuzz::require(TSignalFileHeaderReader::readPatient(path, alonePatient) == read,
                  "the patient reader and the study reader disagree on the header");
    if (!read) {
        fuzz::require(study == untouchedStudy && patient == untouchedPatient,
                      "a header that was not read changed the records");
    } else {
        try {
            TSignalFileHeaderReader::checkFormat(study, path);
            openSamples(path, study);
        } catch (const EHolterError&) {
        }
    }
    fuzz::require(fuzz::readBytes(path) == file, "reading changed the signal file");
    return 0;
}
