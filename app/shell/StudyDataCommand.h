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
// A failed save (refused, cancelled) is shown as "Error al guardar estudio: "
// with its message; the study keeps the written-back texts in memory, a
// change of the study (THolterDatabase::unsavedChanges) that its next save,
// its close, Exit or the program's end saves as they save its other
// changes. Returns true when the study was saved.
bool runStudyDataCommand(THolterDatabase& database, THolterStudy* study, TFormStudyData& form);
