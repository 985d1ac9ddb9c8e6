#pragma once

#include <filesystem>

#include "model/THolterDatabase.h"

// The per-study document "NNNNNNNN.study": root "holterStudy" with
// version="1" and id, the study record's field elements directly below it.

// Reads the document at `path` into `out` and sets `out.patientId` to its
// `id`. A document that cannot be read or parsed, or whose "id" is not a
// number, gives false with `out` unchanged (logged). `out` is filled from a
// blank record, so nothing of its previous content survives; a missing or
// unknown "status" is taken from the study's files beside the document
// (inferStudyStatus), never left as "new" over an existing recording.
bool readStudyFile(const std::filesystem::path& path, THolterDatabase::StudyData& out);

// Writes the record as a ".study" document through the atomic replace.
// Throws EHolterError when the file cannot be written (old file intact).
void writeStudyFile(const std::filesystem::path& path, const THolterDatabase::StudyData& record);

// The status a study evidently has, from its files named `stem` plus an
// extension (stem = folder/"00000042"): 2 (processed) when ".beats" and
// ".class" exist, else 1 (acquired) when ".ecg" holds samples beyond its
// 4096-byte header, else 0 (new).
int inferStudyStatus(const std::filesystem::path& stem);

// Marks a record whose status was not read (readStudyElement leaves it).
inline constexpr int kUnreadStudyStatus = -1;
