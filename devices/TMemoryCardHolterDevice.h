#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "devices/SourceParameters.h"
#include "devices/TRemovableRoots.h"

// The recording "HOLTER.ECG" on the recorder's memory card: found in the root
// of the first removable filesystem that holds a complete one, its header,
// start time, length and battery history read by the constructor, which keeps
// no file open. Errors of the constructor are EHolterError.
class TMemoryCardHolterDevice {
public:
    // When the file was made; empty when it cannot be told.
    using CreationTime = std::function<std::optional<std::time_t>(const std::string& path)>;

    TMemoryCardHolterDevice();
    explicit TMemoryCardHolterDevice(const TRemovableRoots& roots,
                                     CreationTime creationTime = fileCreationTime);

    SourceParameters getParameters() const;
    std::string getParameter(const std::string& name) const;
    static int getEventTableSize();

    // The times in seconds of the patient's events in table order, at most
    // times.size() of them; their number, or -1 when the table cannot be read.
    int readEventMarks(std::span<double> times) const;
    // Deletes the file; true when it was deleted.
    bool eraseRecording();
    void scanBatteryMarks();

    const std::string& getPath() const;
    // Local creation time "yyyymmddhhnnss", empty when unknown.
    const std::string& getStartTime() const;
    double getRecordingSeconds() const;
    // Seconds to the first battery mark (low or exhausted); 0 when none.
    double getLowBatteryTime() const;
    bool getRecordingStopped() const;

    // Birth time of the file where the filesystem keeps one, else its last
    // modification (vfat and exfat keep no birth time visible to statx).
    static std::optional<std::time_t> fileCreationTime(const std::string& path);

private:
    bool tryRoot(const std::string& root);
    void readHeader(std::span<const std::uint8_t> header);
    void readLength(const CreationTime& creationTime);
    std::optional<std::vector<std::uint32_t>> readEventTable() const;
    double sampleSeconds(std::uint32_t word) const;

    std::string path;
    SourceParameters format;
    std::map<std::string, std::string> headerValues;
    std::string startTime;
    double recordingSeconds = 0.0;
    double lowBatteryTime = 0.0;
    bool recordingStopped = false;
};
