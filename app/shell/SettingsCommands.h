#pragma once

class THolterDatabase;
class THolterStudy;
class TFormAnalysisConfig;
class TFormGainConfig;
class TFormLeadsConfig;
class TFormFilterConfig;
class TFormLanguageConfig;
class TFormInstitutionDataConfig;
class TFormColorCodeConfig;
class TFormSourceConfig;
class TFormClearRecorder;
class TFormDumpRecorderEvents;

// The main window's configuration commands around their dialogs. `study` is
// the study of the active study window, or null when none is active. Each
// shows its dialog through platform::showModal and, on kModalOk with a study,
// applies the study's edited values and saves the study; otherwise the study
// is neither changed nor saved.
namespace settingsCommands {

// "Parámetros de análisis": the nine per-study parameters of the
// analysis-parameter map.
void configAnalysisExecute(THolterDatabase& database, THolterStudy* study,
                           TFormAnalysisConfig& form);

// "Ganancia del ECG": the ranges -g..+g of the study's first three channels.
void configECGGainExecute(THolterDatabase& database, THolterStudy* study, TFormGainConfig& form);

// "Derivaciones del ECG": the names of the study's first three channels,
// saved only when one of them changed.
void configECGLeadsExecute(THolterDatabase& database, THolterStudy* study, TFormLeadsConfig& form);

// Commands whose dialog does all the work on the settings: "Filtros de
// ECG", "Lenguaje", "Datos institucionales", "Colores de latidos", "Origen
// de la grabación" and "Borrar grabadora".
void configFilterExecute(TFormFilterConfig& form);
void configLanguageExecute(TFormLanguageConfig& form);
void configInstitutionDataExecute(TFormInstitutionDataConfig& form);
void configColorCodeExecute(TFormColorCodeConfig& form);
void configRecordingSourceExecute(TFormSourceConfig& form);
void utilClearRecorderExecute(TFormClearRecorder& form);

// "Descargar eventos de grabadora" for the active study; true when the
// download was attempted, so the caller refreshes the study
// window's events.
bool utilDumpRecorderEventsExecute(THolterStudy& study, TFormDumpRecorderEvents& form);

}  // namespace settingsCommands
