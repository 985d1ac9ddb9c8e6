#pragma once

#include "model/THolterDatabase.h"

// Table records for database tests: an acquired 3-channel, 250 Hz study
// numbered `id` (patient `id` too), and a patient "Ana <surname>".
THolterDatabase::StudyData studyRecord(int id);
THolterDatabase::PatientData patientRecord(const char* surname);
