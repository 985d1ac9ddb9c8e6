#pragma once

class THolterDatabase;
class THolterStudy;
class TFormStudyData;

// The command "Datos del estudio" (F2) on the study of the active study
// window: copies the study's texts, its recording start and three recorder
// properties into the dialog in edit mode, shows it, and after an accepted
// dialog writes the patient number, the nine study texts, the recording start
// and the twelve patient texts back and saves the study. Nothing is written
// back on any other result. A null study (no study window) does nothing.
//
// A failed save is shown as "Error al guardar estudio: " with its message; the
// study keeps the written-back texts in memory, so the next save of the study
// stores them. Returns true when the study was saved.
bool runStudyDataCommand(THolterDatabase& database, THolterStudy* study, TFormStudyData& form);
