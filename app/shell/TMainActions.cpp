#include "app/shell/TMainActions.h"

#include "app/shell/StudyViewTable.h"

const std::vector<TActionSpec>& TMainActions::actions() {
    static const std::vector<TActionSpec> specs = {
        {MainAction::FileNew, "FileNew", "&Nuevo estudio", "CategoryFile", "Ctrl+N",
         "Nuevo estudio", "Crea un nuevo estudio a partir de una grabación"},
        {MainAction::FileOpen, "FileOpen", "&Abrir estudio", "CategoryFile", "Ctrl+A",
         "Abrir estudio", "Abre un estudio existente para revisión/edición"},
        {MainAction::FileClose, "FileClose", "&Cerrar estudio", "CategoryFile", "",
         "Cerrar estudio", "Cierra el estudio corriente"},
        {MainAction::FileSaveReport, "FileSaveReport", "&Guardar informe", "CategoryFile", "Ctrl+G",
         "Guardar informe", "Guarda el informe correspondiente al estudio en un archivo"},
        {MainAction::FileExit, "FileExit", "Salir", "CategoryFile", "", "Salir",
         "Salir de la aplicación"},
        {MainAction::HelpAbout, "HelpAbout", "&Acerca de...", "CategoryHelp", "", "Acerca de...",
         "Información de la aplicación"},
        {MainAction::ShowGraphics, "ShowGraphics", "Gráficos", "CategoryView", "", "Gráficos",
         "Ver las tendencias e histogramas de los resultados del estudio"},
        {MainAction::ShowClassification, "ShowClassification", "Morfologías", "CategoryView", "",
         "Morfologías", "Ver los latidos agrupados según sus características"},
        {MainAction::ShowECG, "ShowECG", "ECG", "CategoryView", "F3", "ECG",
         "Ver el electrocardiograma (24/48 horas en una sola tira)"},
        {MainAction::ShowTables, "ShowTables", "Tablas", "CategoryView", "", "Tablas",
         "Ver las tablas de 24/48 horas con los resultados del estudio"},
        {MainAction::ShowEvents, "ShowEvents", "Eventos", "CategoryView", "", "Eventos",
         "Ver los eventos ocurridos durante la grabación"},
        {MainAction::ShowCompressedECG, "ShowCompressedECG", "ECG comprimido", "CategoryView", "",
         "ECG comprimido",
         "Ver el ECG en formato comprimido (24/48 horas en varias tiras por página)"},
        {MainAction::ShowReport, "ShowReport", "Informe", "CategoryView", "F9", "Informe",
         "Ver presentación preliminar del informe"},
        {MainAction::ShowData, "ShowData", "Datos del latido", "CategoryView", "F4",
         "Datos del latido", "Ver información del latido seleccionado"},
        {MainAction::ConfigInstitutionData, "ConfigInstitutionData", "Datos institucionales",
         "CategoryConfig", "", "Datos institucionales",
         "Modificar los datos institucionales que aparecen en el informe"},
        {MainAction::ShowConclusion, "ShowConclusion", "Conclusiones del estudio", "CategoryView",
         "", "Conclusiones del estudio", "Editar las conclusiones del estudio"},
        {MainAction::StudyUpdateResults, "StudyUpdateResults", "Actualizar resultados",
         "CategoryStudy", "F5", "Actualizar resultados",
         "Recalcular los resultados del estudio (requerido después de editar los latidos "
         "clasificados)"},
        {MainAction::StudyData, "StudyData", "Datos del estudio", "CategoryStudy", "F2",
         "Datos del estudio", "Revisar/modificar los datos del estudio"},
        {MainAction::ConfigECGGain, "ConfigECGGain", "Ganancia del ECG", "CategoryConfig", "",
         "Ganancia del ECG", "Modificar la ganancia por defecto de la señal de ECG"},
        {MainAction::StudyReprocess, "StudyReprocess", "Reprocesar", "CategoryStudy", "",
         "Reprocesar", "Procesar todo el estudio nuevamente (se perderán los cambios realizados)"},
        {MainAction::ConfigRecordingSource, "ConfigRecordingSource", "Origen de la grabación",
         "CategoryConfig", "", "Origen de la grabación",
         "Modificar el tipo de conexión de la grabadora (puerto USB / paralelo)"},
        {MainAction::UtilClearRecorder, "UtilClearRecorder", "Borrar grabadora", "CategoryUtil", "",
         "Borrar grabadora", "Borrar los datos de la grabadora conectada"},
        {MainAction::ShowArrhythmia, "ShowArrhythmia", "Arritmias", "CategoryView", "", "Arritmias",
         "Ver los eventos de arritmia encontrados en el estudio"},
        {MainAction::ActionNextView, "ActionNextView", "Vista siguiente", "", "F7",
         "Vista siguiente", "Vista siguiente"},
        {MainAction::ActionPreviousView, "ActionPreviousView", "Vista anterior", "", "F8",
         "Vista anterior", "Vista anterior"},
        {MainAction::ActionShowToolbar, "ActionShowToolbar", "Barra de herramientas", "", "",
         "Barra de herramientas", "Ver/ocultar Barra de herramientas"},
        {MainAction::ConfigColorCode, "ConfigColorCode", "Colores de latidos", "CategoryConfig", "",
         "Colores de latidos", "Modificar la asignación de colores a latidos según tipo"},
        {MainAction::HelpContents, "HelpContents", "&Contenido", "CategoryHelp", "F1", "Contenido",
         "Contenido de la ayuda"},
        {MainAction::HelpIndex, "HelpIndex", "&Indice", "CategoryHelp", "", "Indice",
         "Indice de la ayuda"},
        {MainAction::FileImportLegacy, "FileImportLegacy", "Grabaciones de Reridavo Zuvoru 2.xx...",
         "CategoryFile", "", "Importar grabación de Reridavo Zuvoru 2.xx",
         "Importar grabación de Reridavo Zuvoru 2.xx"},
        {MainAction::ShowHRV, "ShowHRV", "Análisis HRV", "CategoryView", "", "Análisis HRV",
         "Ver el análisis de variabilidad de la frecuencia cardíaca"},
        {MainAction::FileImport, "FileImport", "Grabaciones de Reridavo Zuvoru 3", "CategoryFile",
         "", "Importar grabación de Reridavo Zuvoru 3", "Importar grabación de Reridavo Zuvoru 3"},
        {MainAction::ConfigAnalysis, "ConfigAnalysis", "Parámetros de análisis", "CategoryConfig",
         "", "Parámetros de análisis", "Modificar los parámetros de análisis del ECG"},
        {MainAction::FilePrintReport, "FilePrintReport", "&Imprimir informe", "CategoryFile",
         "Ctrl+I", "Imprimir informe", "Imprime el informe correspondiente al estudio"},
        {MainAction::ConfigAutoUpdateResults, "ConfigAutoUpdateResults",
         "Actualizar resultados automáticamente", "CategoryConfig", "",
         "Actualizar resultados automáticamente",
         "Actualizar los resultados del estudio automáticamente al cambiar vistas o editar"},
        {MainAction::ShowQT, "ShowQT", "Análisis QT", "CategoryView", "", "Análisis QT",
         "Ver el análisis de intervalo QT"},
        {MainAction::UtilDumpRecorderEvents, "UtilDumpRecorderEvents",
         "Descargar eventos de grabadora", "CategoryUtil", "", "Descargar eventos de grabadora",
         "Obtener los eventos marcados por el paciente de la grabadora conectada y agregarlos "
         "al estudio activo"},
        {MainAction::ShowPR, "ShowPR", "Análisis PR", "CategoryView", "", "Análisis PR",
         "Ver el análisis de intervalo PR"},
        {MainAction::ShowAverage, "ShowAverage", "Latido promediado", "CategoryView", "",
         "Latido promediado", "Ver latido promediado"},
        {MainAction::StudyRecalcST, "StudyRecalcST", "Recalcular mediciones ST", "CategoryStudy",
         "", "Recalcular mediciones ST",
         "Recallcular las mediciones de desnivel y pendiente ST manualmente"},
        {MainAction::ConfigECGLeads, "ConfigECGLeads", "Derivaciones del ECG", "CategoryConfig", "",
         "Derivaciones del ECG", "Modificar las derivaciones por defecto de la señal de ECG"},
        {MainAction::FileOrganizer, "FileOrganizer", "&Organizador de estudios", "CategoryFile",
         "Ctrl+O", "Organizador de estudios",
         "Permite archivar estudios, recuperar estudios archivados y eliminar estudios del "
         "sistema"},
        {MainAction::ConfigFilter, "ConfigFilter", "Filtros de ECG", "CategoryConfig", "",
         "Filtros de ECG", "Modificar los filtros de visualización del ECG"},
        {MainAction::ConfigLanguage, "ConfigLanguage", "Lenguaje", "CategoryConfig", "", "Lenguaje",
         "Modificar el lenguaje de la aplicación o del informe"},
        {MainAction::FileCopyAndLoad, "FileCopyAndLoad", "Importar desde Carpeta...",
         "CategoryFile", "", "", ""},
    };
    return specs;
}

const TActionSpec& TMainActions::spec(MainAction action) {
    return actions().at(static_cast<std::size_t>(action));
}

const std::vector<TViewCommand>& TMainActions::viewCommands() {
    static const std::vector<TViewCommand> commands = [] {
        std::vector<TViewCommand> shown;
        for (const StudyViewRow& row : StudyViewTable::rows())
            if (row.command) shown.push_back({*row.command, row.view, row.autoUpdate});
        return shown;
    }();
    return commands;
}

namespace {

// The views the "Ver" menu and the toolbar both show, in table order: the
// panels (ECG strip, beat data), then the view ring.
std::vector<TLayoutEntry> studyPageEntries() {
    std::vector<TLayoutEntry> entries;
    for (const StudyViewRow& row : StudyViewTable::rows())
        if (row.command && (row.panel == ViewPanel::Strip || row.panel == ViewPanel::BeatData))
            entries.emplace_back(*row.command);
    entries.push_back(TLayoutEntry::separator());
    for (StudyView view : StudyViewTable::ring())
        entries.emplace_back(*StudyViewTable::of(view).command);
    return entries;
}

// Entries one after the other.
std::vector<TLayoutEntry> joined(std::initializer_list<std::vector<TLayoutEntry>> parts) {
    std::vector<TLayoutEntry> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

}  // namespace

const std::vector<TMainActions::Menu>& TMainActions::menus() {
    using A = MainAction;
    const TLayoutEntry dash = TLayoutEntry::separator();
    static const std::vector<Menu> menus = {
        {"&Archivo",
         {A::FileNew,
          A::FileOpen,
          A::FileClose,
          dash,
          A::FileSaveReport,
          A::FilePrintReport,
          dash,
          A::FileOrganizer,
          TLayoutEntry::submenu("&Importar"),
          A::FileCopyAndLoad,
          dash,
          {A::FileImport, "Grabaciones de Reridavo Zuvoru 3 ..."},
          A::FileImportLegacy,
          TLayoutEntry::submenuEnd(),
          dash,
          A::FileExit}},
        {"&Estudio",
         {{A::StudyData, "Datos del estudio..."},
          A::StudyUpdateResults,
          A::StudyReprocess,
          A::StudyRecalcST}},
        {"&Ver", joined({studyPageEntries(),
                         {dash, A::ActionNextView, A::ActionPreviousView, dash, A::ShowReport, dash,
                          A::ActionShowToolbar}})},
        {"&Configurar",
         {{A::ConfigAnalysis, "Parámetros de análisis..."},
          {A::ConfigInstitutionData, "Datos institucionales..."},
          {A::ConfigRecordingSource, "Origen de la grabación..."},
          {A::ConfigECGGain, "Ganancia del ECG..."},
          {A::ConfigECGLeads, "Derivaciones del ECG..."},
          {A::ConfigFilter, "Filtros de ECG..."},
          {A::ConfigColorCode, "Colores de latidos..."},
          {A::ConfigLanguage, "Lenguaje..."},
          dash,
          A::ConfigAutoUpdateResults}},
        {"&Utilidades",
         {{A::UtilClearRecorder, "Borrar grabadora..."},
          {A::UtilDumpRecorderEvents, "Descargar eventos de grabadora..."}}},
        {"A&yuda", {A::HelpContents, A::HelpIndex, A::HelpAbout}},
    };
    return menus;
}

const std::vector<TLayoutEntry>& TMainActions::toolbar() {
    using A = MainAction;
    const TLayoutEntry dash = TLayoutEntry::separator();
    static const std::vector<TLayoutEntry> buttons =
        joined({studyPageEntries(),
                {dash, A::ShowReport, dash, A::StudyData, dash, A::StudyUpdateResults}});
    return buttons;
}
