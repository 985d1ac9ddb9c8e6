// The ".events" file: every record held whole (and an incomplete last one
// holding its start time) gives at most one event, each with a finite,
// non-negative time; reading never changes the file while it is open (a file
// not read whole is copied aside unchanged), and the file saved on close
// reads and saves again to the same bytes.
#include <cmath>

#include "fuzz/support/FuzzFolder.h"
#include "fuzz/support/ScratchSignal.h"
#include "model/THolterEvent.h"
#include "storage/TRawFileHolterEventList.h"

void writeSeeds(const std::filesystem::path& folder) {
    const auto& scratch = fuzz::freshScratchFolder();
    TSignal* signal = fuzz::emptySignal(3);
    const auto path = scratch / "seed.events";
    {
        TRawFileHolterEventList events(signal, path.c_str(), 1);
        const char* const texts[] = {"Evento del paciente", "Dolor torácico — Łódź", ""};
        for (int i = 0; i < 3; ++i) {
            THolterEvent* event = events.addEvent();
            event->start = 3600.5 * i;
            event->duration = 10.25;
            event->setText(texts[i]);
            event->inReport = i != 1;
        }
    }
    fuzz::writeSeedFile(folder, "events", path);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto& folder = fuzz::freshScratchFolder();
    TSignal* signal = fuzz::emptySignal(3);
    const std::string path = (folder / "00000001.events").string();
    const std::string_view original = fuzz::asText(data, size);
    fuzz::writeBytes(path, original);
    {
        TRawFileHolterEventList events(signal, path.c_str(), 0);
        // A last record counts once its start time is there whole; records
        // whose time is no finite, non-negative number are left out.
        const std::size_t whole = size / TRawFileHolterEventList::kRecordSize;
        const std::size_t records =
            whole + (size % TRawFileHolterEventList::kRecordSize >= 8 ? 1 : 0);
        fuzz::require(static_cast<std::size_t>(events.getCount()) <= records,
                      "more events held than records");
        for (int i = 0; i < events.getCount(); ++i) {
            const THolterEvent* event = events.getEvent(i);
            fuzz::require(event->text.size() <= 2 * 255, "an event text longer than its field");
            fuzz::require(std::isfinite(event->start) && std::isfinite(event->duration) &&
                              event->start >= 0.0 && event->duration >= 0.0,
                          "an event whose time is no finite, non-negative number");
        }
        fuzz::require(fuzz::readBytes(path) == original, "reading changed the file");
        fuzz::require(
            events.setAsideCopy().empty() || fuzz::readBytes(events.setAsideCopy()) == original,
            "the copy set aside differs from the file");
    }
    const std::string saved = fuzz::readBytes(path);
    { TRawFileHolterEventList(signal, path.c_str(), 0); }
    fuzz::require(fuzz::readBytes(path) == saved,
                  "the file saved on close does not read back the same");
    return 0;
}
