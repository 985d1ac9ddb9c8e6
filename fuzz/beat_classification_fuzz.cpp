// The ".class" file: reading stops quietly at the first field that does not
// fit, never changes the file while it is open, and the file saved on close
// reads and saves again to the same bytes. Input: a channel-count byte, then
// the file.
#include "fuzz/support/FuzzFolder.h"
#include "fuzz/support/ScratchSignal.h"
#include "model/TBeatClass.h"
#include "storage/TRawFileBeatClassification.h"
#include "storage/TRawFileBeatList.h"

namespace {

// The labels are static state of TBeatClassification, not of one object, so both entry points call
// this before they open a class file. The static initialiser runs the loop once per process,
// however many inputs follow.
void setLabels() {
    static const bool labelled = [] {
        const char* const labels[] = {"N", "V", "F", "S", "P", "U"};
        for (int type = 0; type < 6; ++type)
            TBeatClassification::setBasicTypeLabel(type, labels[type]);
        return true;
    }();
    (void)labelled;
}

struct Study {
    TSignal* signal;
    std::unique_ptr<TRawFileBeatList> beats;

    // The signal is declared before the beats because the beat list is built from it. The signal
    // is a plain pointer that Study does not delete, while the beat list goes with the Study, so a
    // classification using it must end first.
    Study(const std::filesystem::path& folder, int channels)
        : signal(fuzz::emptySignal(channels)),
          beats(std::make_unique<TRawFileBeatList>(signal, (folder / "signal.beats").c_str(), 1)) {}
};

void fillClass(TBeatClass& beatClass, int channels, int members) {
    std::vector<int> ids(static_cast<std::size_t>(members));
    // Ids step by 3 from the class's own id, so classes whose ids differ by 1 or 2 share no beat:
    // with id 1, four members are 1, 4, 7 and 10.
    for (int i = 0; i < members; ++i) ids[static_cast<std::size_t>(i)] = 3 * i + beatClass.getId();
    beatClass.setBeatIds(ids);
    std::vector<double> sum(static_cast<std::size_t>(beatClass.getPatternLength()), 0.5);
    for (int channel = 0; channel < channels; ++channel) {
        beatClass.setPatternSum(channel, sum);
        beatClass.setPolaritySum(channel, members);
    }
    // The sum grows with the members so that the mean stays 0.8: four members give 3.2.
    beatClass.setRRSum(0.8 * members);
}

void writeSeed(const std::filesystem::path& folder, const std::string& name, int channels) {
    const auto& scratch = fuzz::freshScratchFolder();
    Study study(scratch, channels);
    const auto path = scratch / "seed.class";
    {
        // The inner scope closes the classification, which saves it, before the bytes are read
        // back for the seed.
        TRawFileBeatClassification classes(study.signal, study.beats.get(), path.c_str(), 1);
        fillClass(*classes.getUnclassifiedClass(), channels, 1);
        TBeatClass* normal = classes.newClass();
        normal->setLabel(TBeatClassification::NORMAL, "");
        fillClass(*normal, channels, 4);
        TBeatClass* ventricular = classes.newClass();
        ventricular->setLabel(TBeatClassification::VENTRICULAR, "bigeminado ñ");
        fillClass(*ventricular, channels, 2);
    }
    // The leading byte holds the channel count less one, so 3 channels are stored as 2. The fuzz
    // target takes this byte off again and passes it to channelsOf.
    fuzz::writeSeed(folder, name,
                    std::string(1, static_cast<char>(channels - 1)) + fuzz::readBytes(path));
}

// The work is in the constructor and destructor: the file is read on opening and saved on close,
// with nothing touched in between.
void openAndClose(const Study& study, const std::string& path) {
    TRawFileBeatClassification classes(study.signal, study.beats.get(), path.c_str(), 0);
}

}  // namespace

void writeSeeds(const std::filesystem::path& folder) {
    setLabels();
    writeSeed(folder, "classes-3", 3);
    writeSeed(folder, "classes-1", 1);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Without a first byte there is no channel count, and size - 1 below would wrap round to a
    // huge length.
    if (size == 0) return 0;
    setLabels();
    const auto& folder = fuzz::freshScratchFolder();
    Study study(folder, fuzz::channelsOf(data[0]));
    const std::string path = (folder / "00000001.class").string();
    const std::string_view original = fuzz::asText(data + 1, size - 1);
    fuzz::writeBytes(path, original);
    {
        TRawFileBeatClassification classes(study.signal, study.beats.get(), path.c_str(), 0);
        // The bound follows the file's length: an empty file may give 1 class, one of 150 bytes
        // 150 / 72 + 1 = 3.
        fuzz::require(classes.getClassCount() <= static_cast<int>(original.size() / 72 + 1),
                      "more classes than the file can hold");
        for (TBeatClass* c = classes.getFirstClass(); c != nullptr; c = classes.getNextClass()) {
            c->getLabel();
            c->getBeatCount();
        }
        // This has to be checked before the scope ends, since closing may rewrite a damaged file.
        fuzz::require(fuzz::readBytes(path) == original, "reading changed the file");
    }
    // The first save may differ from the input, so it becomes the reference: a second open and
    // close must reproduce it byte for byte.
    const std::string saved = fuzz::readBytes(path);
    openAndClose(study, path);
    fuzz::require(fuzz::readBytes(path) == saved,
                  "the file saved on close does not read back the same");
    return 0;
}
