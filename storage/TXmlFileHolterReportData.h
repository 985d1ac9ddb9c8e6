#pragma once

#include <array>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "model/THolterReportData.h"
#include "storage/TKeptDocumentChanges.h"

// The options carried between the database's default-options document and
// the studies' report documents, in this order. It holds the older time keys
// ("fullDisclosureStartTime"), not the date-time keys nor "rhythmIndex",
// which stay with each study.
inline constexpr std::array<std::string_view, 24> reportOptionKeys = {
    "printSummaryTable",
    "printBradyTable",
    "printBPMGraphic",
    "printRRGraphic",
    "printPVCGraphic",
    "printPSVCGraphic",
    "printSTGraphic",
    "printSTTable",
    "printHRVTimeGraphic",
    "printHRVTimeTable",
    "printHRVFreqGraphic",
    "printHRVFreqTable",
    "printQTGraphic",
    "printPRGraphic",
    "printCompleteEvent",
    "printFullDisclosure",
    "fullDisclosureStartTime",
    "fullDisclosureEndTime",
    "fullDisclosureMinutesPerPage",
    "fullDisclosureHeightFactor",
    "fullDisclosurePrintChannel(0)",
    "fullDisclosurePrintChannel(1)",
    "fullDisclosurePrintChannel(2)",
    "fullDisclosurePrintChannel(3)",
};

// The report variables that the report-value editor offers for user data,
// in the order it lists them.
inline constexpr std::array<std::string_view, 66> reportValueKeys = {
    "HEART_RATE/avgBPMvalue",
    "HEART_RATE/minBPMvalue",
    "HEART_RATE/minBPMtimestamp",
    "HEART_RATE/maxBPMvalue",
    "HEART_RATE/maxBPMtimestamp",
    "HEART_RATE/totalBeatCount",
    "ST/STLEVEL_AVG(0)",
    "ST/STLEVEL_AVG(1)",
    "ST/STLEVEL_AVG(2)",
    "QT/QTINTERVAL_AVG(0)",
    "QT/QTINTERVAL_AVG(1)",
    "QT/QTINTERVAL_AVG(2)",
    "PVC/TotalCount",
    "PVC/PairCount",
    "PVC/RunCount",
    "PVC/MaxRunValue",
    "PVC/MaxRunTimestamp",
    "PVC/TripletCount",
    "PVC/BigeminyCount",
    "PVC/TrigeminyCount",
    "PSVC/TotalCount",
    "PSVC/PairCount",
    "PSVC/RunCount",
    "PSVC/MaxRunValue",
    "PSVC/MaxRunTimestamp",
    "PSVC/TripletCount",
    "ARRHYTHMIA/BRADY_COUNT",
    "PAUSE/PAUSE_COUNT",
    "PAUSE/PAUSE_MAX",
    "HRV/SDNN",
    "HRV/SDNN_IDX",
    "HRV/SDANN_IDX",
    "HRV/RMSSD",
    "HRV/PNN50",
    "HRV/HRV_INDEX",
    "HRV/TINN_INDEX",
    "HRV/SDNN_AWAKE",
    "HRV/RMSSD_AWAKE",
    "HRV/PNN50_AWAKE",
    "HRV/SDNN_ASLEEP",
    "HRV/RMSSD_ASLEEP",
    "HRV/PNN50_ASLEEP",
    "HRV/TOTAL_POWER",
    "HRV/ULF_POWER",
    "HRV/VLF_POWER",
    "HRV/LF_POWER",
    "HRV/HF_POWER",
    "HRV/LF_NORM",
    "HRV/HF_NORM",
    "HRV/LF_HF_RATIO",
    "HRV/TOTAL_POWER_AWAKE",
    "HRV/ULF_POWER_AWAKE",
    "HRV/VLF_POWER_AWAKE",
    "HRV/LF_POWER_AWAKE",
    "HRV/HF_POWER_AWAKE",
    "HRV/LF_NORM_AWAKE",
    "HRV/HF_NORM_AWAKE",
    "HRV/LF_HF_RATIO_AWAKE",
    "HRV/TOTAL_POWER_ASLEEP",
    "HRV/ULF_POWER_ASLEEP",
    "HRV/VLF_POWER_ASLEEP",
    "HRV/LF_POWER_ASLEEP",
    "HRV/HF_POWER_ASLEEP",
    "HRV/LF_NORM_ASLEEP",
    "HRV/HF_NORM_ASLEEP",
    "HRV/LF_HF_RATIO_ASLEEP",
};

// User data and print options of one report document: a study's ".report"
// file or the database's "DefaultReportOptions" (root "holterReport";
// "userData" then "option" children, each group in ascending byte order of
// keys). Built-in option defaults answer for options the document does not
// set; they are never written. The file is read at construction and written
// whole by save(); destruction discards what was not saved. A save that
// fails leaves what memory holds a change of the study (TKeptDocumentChanges)
// until a save succeeds or it is dropped: closing the study saves it. Texts
// are UTF-8 in memory; the file is ISO-8859-1 with numeric references for
// characters outside it. UI thread only.
class TXmlFileHolterReportData : public THolterReportData, public TKeptDocumentChanges {
public:
    // create: writes a document with the root element only, replacing any
    // file there. Otherwise reads the file: a missing file (or a folder of
    // that name) gives an empty document and no file until the first save; a
    // file of 0 bytes is first rewritten as an empty document.
    // Throws EHolterError when the file cannot be written (the old file stays
    // intact) and platform::XmlParseError when it is not well-formed XML or is
    // some other document (refuseForeignDocument).
    TXmlFileHolterReportData(const std::filesystem::path& path, bool create);

    bool hasUserData(const std::string& key) override;
    std::string getUserData(const std::string& key) override;
    void setUserData(const std::string& key, const std::string& value) override;
    void removeUserData(const std::string& key) override;

    std::string getDefaultOption(const std::string& key) override;
    std::string getOption(const std::string& key) override;
    void setOption(const std::string& key, const std::string& value) override;

    // Writes the whole document through an atomic replace; on failure throws
    // EHolterError and the old file stays as it was.
    void save() override;

    std::string changesName() const override;

private:
    void setDefaults();
    void readFile();
    bool isFileEmpty() const;
    void writeFile() const;
    void writeWhole() const override { writeFile(); }

    std::filesystem::path path;
    std::map<std::string, std::string> userData;
    std::map<std::string, std::string> options;
    std::map<std::string, std::string> defaultOptions;
};
