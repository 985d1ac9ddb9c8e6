#pragma once

#include <filesystem>

#include "model/THolterDatabase.h"

// Filled-in records for the seed files, with texts in every field (accents
// and characters outside ISO-8859-1 included) so the seeds reach every branch
// of the field readers.
namespace fuzz {

THolterDatabase::StudyData sampleStudy(int id);
THolterDatabase::PatientData samplePatient(int id);

// A signal file as the program writes it: the header of study `id` with its
// channels and patient, then `sampleBytes` bytes of samples.
void writeSampleSignalFile(const std::filesystem::path& path, int id, int channels, bool pacemaker,
                           int sampleBytes);

}  // namespace fuzz
