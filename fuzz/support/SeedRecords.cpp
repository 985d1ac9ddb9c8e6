/*
 * Builds fixed sample records and a complete signal file from them, so the same arguments give the
 * same field values. The id varies a few study fields and links a study to the patient of the same
 * number. The signal file is built in order: the signal is opened and described, the header is
 * stored from it and the study, and the samples are appended last.
 */
#include "fuzz/support/SeedRecords.h"

#include <vector>

#include "model/THolterStudy.h"
#include "storage/TRawFileSignal.h"
#include "storage/TSignalFileHeaderWriter.h"

namespace fuzz {

THolterDatabase::StudyData sampleStudy(int id) {
    THolterDatabase::StudyData study;
    study.id = id;
    study.patientId = id;
    // Ids 1, 2 and 3 give status 1, 2 and 0, and only id 2 of them sets the pacemaker flag below.
    study.status = id % 3;
    study.studyDateTime = "20240131235959";
    study.recordingDateTime = "20240130080000";
    study.ECGSampleFormat = "signed char";
    study.ECGSamplingRate = "250";
    study.ECGChannels = "3";
    // The names and gains list one entry for each of the three channels declared above, numbered
    // from 0; change them together.
    study.ECGChannelNames = "0=I;1=II;2=V5;";
    study.ECGChannelGains = "0=2.50;1=2.50;2=1.25;";
    study.ECGResolution = "8";
    study.ECGGainMin = "-2.50";
    study.ECGGainMax = "2.50";
    study.PaceMakerFlag = id % 2 == 0;
    study.patientAge = "57";
    study.patientWeight = "81.5";
    study.patientHeight = "176";
    study.institutionName = "Hospital San José";
    study.doctorName = "Dra. Núñez";
    // The angle brackets and the ampersand must be escaped in XML.
    study.referringDoctorName = "Dr. Łukasz <Ref> & Co";
    study.treatment = "Bisoprolol 5 mg";
    study.indication = "Palpitaciones";
    // The outer spaces show whether a writer trims the field.
    study.comments = "  espacios  ";
    study.conclusion = "Ritmo sinusal.\nExtrasístoles ventriculares aisladas.";
    return study;
}

THolterDatabase::PatientData samplePatient(int id) {
    THolterDatabase::PatientData patient;
    patient.id = id;
    patient.name = "María José";
    patient.surname = "Pérez Ñandú";
    patient.gender = "F";
    patient.birthDate = "03/04/1967";
    patient.personID = "12345678Z";
    patient.hospitalID = "H-0042";
    patient.socialSecurity = "28/1234567/89";
    patient.address = "Calle Mayor 1, 2º";
    patient.city = "Córdoba";
    patient.state = "Andalucía";
    patient.phoneNumber = "+34 600 000 000";
    patient.paceMakerModel = "Ø-Model €";
    return patient;
}

void writeSampleSignalFile(const std::filesystem::path& path, int id, int channels, bool pacemaker,
                           int sampleBytes) {
    TRawFileSignal<signed char> signal(path.c_str(), channels, 250,
                                       TSignalFileHeaderWriter::kHeaderSize, 1);
    // Range and channel names are set before the header is stored, because store takes the signal
    // as it stands then.
    signal.setRange(-2.5, 2.5);
    for (int i = 0; i < channels; ++i)
        signal.getChannel(i)->setName(("V" + std::to_string(i + 1)).c_str());
    THolterStudy study;
    // The study is declared after the signal and so is destroyed first; its pointer never outlives
    // the signal.
    study.signal = &signal;
    study.id = study.patientId = id;
    study.studyDateTime = "20240102030405";
    study.recordingDateTime = "20240102040506";
    const auto patient = samplePatient(id);
    study.studyData["patient/name"] = patient.name.str();
    study.studyData["patient/surname"] = patient.surname.str();
    study.studyData["patient/age"] = "54";
    study.studyData["doctorName"] = "Dra. Núñez <&>";
    study.deviceProperties["model"] = pacemaker ? "HM-3P" : "HM-3";
    study.analysisParameters["ST/depressionLimit"] = "-0.1";
    TSignalFileHeaderWriter::store(study, signal);
    // Zero gives a file with a header and no samples; a negative count would turn into a huge
    // size.
    std::vector<signed char> samples(static_cast<std::size_t>(sampleBytes));
    // A sawtooth from -30 to 30: index 0 gives -30, index 60 gives 30 and index 61 starts again at
    // -30. The subtraction wraps in unsigned arithmetic, and the cast brings the negative value
    // back.
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<signed char>(i % 61 - 30);
    signal.appendSamples(samples.data(), sampleBytes);
}

}  // namespace fuzz
