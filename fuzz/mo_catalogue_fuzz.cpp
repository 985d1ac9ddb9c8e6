// The translation catalogue reader (GNU .mo) on arbitrary bytes: a damaged
// catalogue holds no messages, and whatever it holds is only what the bytes
// hold (every offset and length was checked against them).
#include <string>

#include "fuzz/support/FuzzFolder.h"
#include "platform/text/MoCatalogue.h"
#include "platform/text/Translation.h"

void writeSeeds(const std::filesystem::path& folder) {
    int written = 0;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(platform::localeFolder())) {
        if (entry.path().extension() != ".mo") continue;
        fuzz::writeSeedFile(folder, "catalogue-" + std::to_string(written++), entry.path());
    }
    fuzz::require(written > 0,
                  "no built catalogue found below " + platform::localeFolder().string());
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(fuzz::asText(data, size));
    const auto catalogue = platform::MoCatalogue::fromBytes(bytes);
    // Every message takes at least its two table entries (16 bytes).
    fuzz::require(catalogue.size() <= size / 16, "more messages than the bytes can hold");
    const auto found = catalogue.find(bytes.substr(0, 8));
    if (found) fuzz::require(found->size() <= size, "a translation longer than the catalogue");
    return 0;
}
