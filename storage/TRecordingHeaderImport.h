#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "model/THolterDatabase.h"

// What the import of a current-format recording (".ecg": a 4096-byte XML
// header with root "holterFile", then interleaved 8-bit samples) takes from
// its header: the study and patient records, the recorder properties and the
// signal format. Texts are cut to their fields by characters; an element
// named twice leaves the later text. Plain C++, any thread.
class TRecordingHeaderImport {
public:
    struct Recording {
        THolterDatabase::StudyData study;
        THolterDatabase::PatientData patient;
        std::map<std::string, std::string> deviceProperties;
        int channels = 0;
        int samplingRate = 0;
    };

    // A row of the import list: patient "name surname" and the header's
    // recordingDateTime text (empty when absent).
    struct Listing {
        std::string patient;
        std::string recordingDateTime;
    };

    // The records of the file at `path`. Throws EHolterError "Los datos del
    // estudio seleccionado no son válidos" when the header cannot be read or
    // parsed, or describes no signal the program can take (1 to 4 channels,
    // 1 to 10000 Hz, 1 to 16 bits), and "'<id>' is not a valid integer value"
    // for a channel id that is not a whole number. The recording date is not
    // checked here (dateTimeValue).
    static Recording read(const std::filesystem::path& path);

    // The list row of a file whose header parses with root "holterFile";
    // nullopt for any other file.
    static std::optional<Listing> list(const std::filesystem::path& path);

    // The date-time value (days since 1899-12-30) of `text` read as
    // "%4d%2d%2d%2d%2d%2d"; nullopt unless six numbers make a real Gregorian
    // date (years 1 to 9999) and time of day.
    static std::optional<double> dateTimeValue(std::string_view text);
    static bool isValidDateTime(std::string_view text) { return dateTimeValue(text).has_value(); }

    // The date a recording without a valid one is stored under.
    static constexpr const char* kUnknownDateTime = "20010101000000";
};
