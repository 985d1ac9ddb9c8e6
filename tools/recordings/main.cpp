// Writes a raw recording in every form the program reads a recording from:
// <out>/sim (the simulated USB recorder, RERIDAVO_RECORDER=sim:<out>/sim),
// <out>/card/HOLTER.ECG (a memory card), <out>/import/recording.ecg (the
// current format) and <out>/legacy/recording.dat (a 2.xx recording).
//
//   make-recordings <raw file> <channels> <rate Hz> <out folder> [seconds]
#include <cstdio>

#include "platform/numbers/NumberText.h"
#include "tools/recordings/TRecordingFiles.h"

int main(int argc, char** argv) {
    if (argc != 5 && argc != 6) {
        std::fprintf(stderr, "usage: %s <raw> <channels> <rate> <out> [seconds]\n", argv[0]);
        return 2;
    }
    try {
        const int channels = platform::parseInt(argv[2]).value_or(0);
        const int rate = platform::parseInt(argv[3]).value_or(0);
        const double seconds = argc == 6 ? platform::leadingDouble(argv[5]) : 48.0 * 3600.0;
        const TRecordingFiles files =
            TRecordingFiles::fromRawFile(argv[1], channels, rate, seconds);
        const std::filesystem::path out(argv[4]);
        files.writeSimulatedRecorder(out / "sim");
        files.writeMemoryCard(out / "card");
        std::filesystem::create_directories(out / "import");
        files.writeCurrentFormat(out / "import" / "recording.ecg");
        std::filesystem::create_directories(out / "legacy");
        files.writeLegacy(out / "legacy" / "recording.dat");
        std::printf("%zu frames at %d Hz\n", files.samples().size() / 3, files.samplingRate());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
