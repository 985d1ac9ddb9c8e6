#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <string>

#include "model/THolterDatabase.h"

// Reads the XML header at the start of a signal file (see
// TSignalFileHeaderWriter) without touching the samples: only the first 4096
// bytes are read. Every reader tolerates missing elements (empty texts, zero
// numbers) and never leaves a record half filled: a file that cannot be read,
// a header without its terminating zero byte or a text that does not parse
// leaves the caller's records exactly as they were. UI thread only.
class TSignalFileHeaderReader {
public:
    // The header text: the bytes of the first 4096 up to the first zero byte
    // (ISO-8859-1). nullopt when the file cannot be opened, is shorter than
    // the header area or holds no zero byte within it.
    static std::optional<std::string> readText(const std::filesystem::path& path);

    // The parsed header document; null when readText gives nothing or the text
    // is not well-formed XML.
    static std::unique_ptr<pugi::xml_document> readDocument(const std::filesystem::path& path);

    // The study and patient records of a working signal file: numbers from
    // "studyID" and "patientID" (0 when missing or not a number; the patient
    // record takes "patientID"), dates, format, channels and range from "ecg",
    // age, weight and height from "patient", the three doctor and institution
    // texts; treatment, indication, comments and conclusion emptied; status
    // and PaceMakerFlag kept. The channel lists become "i=name;" and "i=gain;"
    // items; an item whose "id" is not an integer or names no channel of the
    // header's channel count is left out, and a list is cut after its last
    // whole item that fits the field. False, with both records untouched, when
    // the header cannot be read or parsed.
    static bool readStudyAndPatient(const std::filesystem::path& path,
                                    THolterDatabase::StudyData& study,
                                    THolterDatabase::PatientData& patient);

    // The patient of a signal file (the patient table rebuild, archive
    // restore and import): the texts of "patient" and the number of
    // "studyID". False, with the record untouched, when the header cannot be
    // read or parsed.
    static bool readPatient(const std::filesystem::path& path,
                            THolterDatabase::PatientData& patient);

    // Refuses a study record, read from a header, that describes no signal
    // that can be opened: ECGChannels must be 1 to 4 and ECGSamplingRate
    // above 0. Throws EHolterError "invalid signal file header: <path>".
    static void checkFormat(const THolterDatabase::StudyData& study,
                            const std::filesystem::path& path);
};
