/*
 * Describes each main window command once, in a table built at compile time, and turns that table
 * into the menu bar and the toolbar. A command's row gives either a fixed group and rank or leaves
 * its place to the study view table; addPlaced resolves both into sortable items, and laidOut
 * orders them and puts in the separators. Submenus are built by the same path and travel inside
 * their parent's list as one block. The static_asserts check what the run-time code takes for
 * granted, such as table order and distinct places. Menus, toolbar and view commands are each
 * built on first use and then kept, so later calls return the same lists.
 */
#include "app/shell/TMainActions.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "app/shell/EnumeratedRows.h"
#include "app/shell/StudyViewTable.h"

namespace {

using A = MainAction;
using K = TCommandPlace::Kind;
using M = MainMenu;

// Group and rank count only together with Kind::Given, which this helper always sets. Being
// constexpr, it keeps the tables usable in the static_asserts below.
constexpr TCommandPlace at(int group, int rank) { return {K::Given, group, rank}; }
// The zeros here are filler: addPlaced and samePlace look at the kind first, so this is not the
// place at group 0, rank 0.
constexpr TCommandPlace kNowhere{K::None, 0, 0};
constexpr TCommandPlace kByView{K::ByView, 0, 0};
// A null caption makes the menu show the command's own caption. Rows pass one where the menu text
// differs, as "Datos del estudio..." does for a command captioned "Datos del estudio".
constexpr TMenuPlace on(M menu, int group, int rank, const char* caption = nullptr) {
    return {menu, at(group, rank), caption};
}
// For commands whose position in the "Ver" menu comes from placedByView; their group and rank are
// not read from here.
constexpr TMenuPlace kViewMenu{M::View, kByView, nullptr};
constexpr TCommandIcon image(const char* themeName, const char* ownIcon) {
    return {themeName, ownIcon};
}
// Both names null: the command has neither a theme image nor one of its own.
constexpr TCommandIcon kNoIcon = image(nullptr, nullptr);

// The groups the view table fills on the "Ver" menu and on the toolbar; the
// commands placed there by their rows come after them.
constexpr int kPanelGroup = 0;
// Also the limit that afterTheViewGroups tests: a fixed place in the "Ver" menu or on the toolbar
// must have a group of 2 or more. A new group filled from the view table has to raise this limit,
// or fixed entries could mix with it.
constexpr int kRingGroup = 1;

// Columns: command, name, caption, category, shortcut, short hint, long
// hint, image (theme, own), menu place, toolbar place.
constexpr auto kCommandRows = std::to_array<TCommandRow>({
    {A::FileNew, "FileNew", "&Nuevo estudio", "CategoryFile", "Ctrl+N", "Nuevo estudio",
     "Crea un nuevo estudio a partir de una grabación", image("document-new", "study-new"),
     on(M::File, 0, 0), kNowhere},
    {A::FileOpen, "FileOpen", "&Abrir estudio", "CategoryFile", "Ctrl+A", "Abrir estudio",
     "Abre un estudio existente para revisión/edición", image("document-open", "study-open"),
     on(M::File, 0, 1), kNowhere},
    {A::FileClose, "FileClose", "&Cerrar estudio", "CategoryFile", "", "Cerrar estudio",
     "Cierra el estudio corriente", image("window-close", nullptr), on(M::File, 0, 2), kNowhere},
    {A::FileSaveReport, "FileSaveReport", "&Guardar informe", "CategoryFile", "Ctrl+G",
     "Guardar informe", "Guarda el informe correspondiente al estudio en un archivo",
     image("document-save", "report-save"), on(M::File, 1, 0), kNowhere},
    {A::FileExit, "FileExit", "Salir", "CategoryFile", "", "Salir", "Salir de la aplicación",
     image("application-exit", "program-exit"), on(M::File, 3, 0), kNowhere},
    {A::HelpAbout, "HelpAbout", "&Acerca de...", "CategoryHelp", "", "Acerca de...",
     "Información de la aplicación", image("help-about", nullptr), on(M::Help, 0, 2), kNowhere},
    {A::ShowGraphics, "ShowGraphics", "Gráficos", "CategoryView", "", "Gráficos",
     "Ver las tendencias e histogramas de los resultados del estudio",
     image(nullptr, "view-graphics"), kViewMenu, kByView},
    {A::ShowClassification, "ShowClassification", "Morfologías", "CategoryView", "", "Morfologías",
     "Ver los latidos agrupados según sus características", image(nullptr, "view-classification"),
     kViewMenu, kByView},
    {A::ShowECG, "ShowECG", "ECG", "CategoryView", "F3", "ECG",
     "Ver el electrocardiograma (24/48 horas en una sola tira)", image(nullptr, "view-ecg"),
     kViewMenu, kByView},
    {A::ShowTables, "ShowTables", "Tablas", "CategoryView", "", "Tablas",
     "Ver las tablas de 24/48 horas con los resultados del estudio", image(nullptr, "view-tables"),
     kViewMenu, kByView},
    {A::ShowEvents, "ShowEvents", "Eventos", "CategoryView", "", "Eventos",
     "Ver los eventos ocurridos durante la grabación", image(nullptr, "view-events"), kViewMenu,
     kByView},
    {A::ShowCompressedECG, "ShowCompressedECG", "ECG comprimido", "CategoryView", "",
     "ECG comprimido", "Ver el ECG en formato comprimido (24/48 horas en varias tiras por página)",
     image(nullptr, "view-compressed-ecg"), kViewMenu, kByView},
    {A::ShowReport, "ShowReport", "Informe", "CategoryView", "F9", "Informe",
     "Ver presentación preliminar del informe", image("document-print-preview", "view-report"),
     on(M::View, 3, 0), at(2, 0)},
    {A::ShowData, "ShowData", "Datos del latido", "CategoryView", "F4", "Datos del latido",
     "Ver información del latido seleccionado", image(nullptr, "view-beat-data"), kViewMenu,
     kByView},
    {A::ConfigInstitutionData, "ConfigInstitutionData", "Datos institucionales", "CategoryConfig",
     "", "Datos institucionales", "Modificar los datos institucionales que aparecen en el informe",
     kNoIcon, on(M::Config, 0, 1, "Datos institucionales..."), kNowhere},
    {A::ShowConclusion, "ShowConclusion", "Conclusiones del estudio", "CategoryView", "",
     "Conclusiones del estudio", "Editar las conclusiones del estudio",
     image(nullptr, "view-conclusion"), kViewMenu, kByView},
    {A::StudyUpdateResults, "StudyUpdateResults", "Actualizar resultados", "CategoryStudy", "F5",
     "Actualizar resultados",
     "Recalcular los resultados del estudio (requerido después de editar los latidos "
     "clasificados)",
     image("view-refresh", "results-update"), on(M::Study, 0, 1), at(4, 0)},
    {A::StudyData, "StudyData", "Datos del estudio", "CategoryStudy", "F2", "Datos del estudio",
     "Revisar/modificar los datos del estudio", image("document-properties", "study-data"),
     on(M::Study, 0, 0, "Datos del estudio..."), at(3, 0)},
    {A::ConfigECGGain, "ConfigECGGain", "Ganancia del ECG", "CategoryConfig", "",
     "Ganancia del ECG", "Modificar la ganancia por defecto de la señal de ECG", kNoIcon,
     on(M::Config, 0, 3, "Ganancia del ECG..."), kNowhere},
    {A::StudyReprocess, "StudyReprocess", "Reprocesar", "CategoryStudy", "", "Reprocesar",
     "Procesar todo el estudio nuevamente (se perderán los cambios realizados)", kNoIcon,
     on(M::Study, 0, 2), kNowhere},
    {A::ConfigRecordingSource, "ConfigRecordingSource", "Origen de la grabación", "CategoryConfig",
     "", "Origen de la grabación",
     "Modificar el tipo de conexión de la grabadora (puerto USB / paralelo)", kNoIcon,
     on(M::Config, 0, 2, "Origen de la grabación..."), kNowhere},
    {A::UtilClearRecorder, "UtilClearRecorder", "Borrar grabadora", "CategoryUtil", "",
     "Borrar grabadora", "Borrar los datos de la grabadora conectada", kNoIcon,
     on(M::Util, 0, 0, "Borrar grabadora..."), kNowhere},
    {A::ShowArrhythmia, "ShowArrhythmia", "Arritmias", "CategoryView", "", "Arritmias",
     "Ver los eventos de arritmia encontrados en el estudio", image(nullptr, "view-arrhythmia"),
     kViewMenu, kByView},
    {A::ActionNextView, "ActionNextView", "Vista siguiente", "", "F7", "Vista siguiente",
     "Vista siguiente", kNoIcon, on(M::View, 2, 0), kNowhere},
    {A::ActionPreviousView, "ActionPreviousView", "Vista anterior", "", "F8", "Vista anterior",
     "Vista anterior", kNoIcon, on(M::View, 2, 1), kNowhere},
    {A::ActionShowToolbar, "ActionShowToolbar", "Barra de herramientas", "", "",
     "Barra de herramientas", "Ver/ocultar Barra de herramientas", kNoIcon, on(M::View, 4, 0),
     kNowhere},
    {A::ConfigColorCode, "ConfigColorCode", "Colores de latidos", "CategoryConfig", "",
     "Colores de latidos", "Modificar la asignación de colores a latidos según tipo", kNoIcon,
     on(M::Config, 0, 6, "Colores de latidos..."), kNowhere},
    {A::HelpContents, "HelpContents", "&Contenido", "CategoryHelp", "F1", "Contenido",
     "Contenido de la ayuda", image("help-contents", nullptr), on(M::Help, 0, 0), kNowhere},
    {A::HelpIndex, "HelpIndex", "&Indice", "CategoryHelp", "", "Indice", "Indice de la ayuda",
     kNoIcon, on(M::Help, 0, 1), kNowhere},
    {A::FileImportLegacy, "FileImportLegacy", "Grabaciones de Reridavo Zuvoru 2.xx...",
     "CategoryFile", "", "Importar grabación de Reridavo Zuvoru 2.xx",
     "Importar grabación de Reridavo Zuvoru 2.xx", kNoIcon, on(M::Import, 1, 1), kNowhere},
    {A::ShowHRV, "ShowHRV", "Análisis HRV", "CategoryView", "", "Análisis HRV",
     "Ver el análisis de variabilidad de la frecuencia cardíaca", image(nullptr, "view-hrv"),
     kViewMenu, kByView},
    {A::FileImport, "FileImport", "Grabaciones de Reridavo Zuvoru 3", "CategoryFile", "",
     "Importar grabación de Reridavo Zuvoru 3", "Importar grabación de Reridavo Zuvoru 3", kNoIcon,
     on(M::Import, 1, 0, "Grabaciones de Reridavo Zuvoru 3 ..."), kNowhere},
    {A::ConfigAnalysis, "ConfigAnalysis", "Parámetros de análisis", "CategoryConfig", "",
     "Parámetros de análisis", "Modificar los parámetros de análisis del ECG", kNoIcon,
     on(M::Config, 0, 0, "Parámetros de análisis..."), kNowhere},
    {A::FilePrintReport, "FilePrintReport", "&Imprimir informe", "CategoryFile", "Ctrl+I",
     "Imprimir informe", "Imprime el informe correspondiente al estudio",
     image("document-print", "report-print"), on(M::File, 1, 1), kNowhere},
    {A::ConfigAutoUpdateResults, "ConfigAutoUpdateResults", "Actualizar resultados automáticamente",
     "CategoryConfig", "", "Actualizar resultados automáticamente",
     "Actualizar los resultados del estudio automáticamente al cambiar vistas o editar", kNoIcon,
     on(M::Config, 1, 0), kNowhere},
    {A::ShowQT, "ShowQT", "Análisis QT", "CategoryView", "", "Análisis QT",
     "Ver el análisis de intervalo QT", image(nullptr, "view-qt"), kViewMenu, kByView},
    {A::UtilDumpRecorderEvents, "UtilDumpRecorderEvents", "Descargar eventos de grabadora",
     "CategoryUtil", "", "Descargar eventos de grabadora",
     "Obtener los eventos marcados por el paciente de la grabadora conectada y agregarlos "
     "al estudio activo",
     kNoIcon, on(M::Util, 0, 1, "Descargar eventos de grabadora..."), kNowhere},
    {A::ShowPR, "ShowPR", "Análisis PR", "CategoryView", "", "Análisis PR",
     "Ver el análisis de intervalo PR", image(nullptr, "view-pr"), kViewMenu, kByView},
    {A::ShowAverage, "ShowAverage", "Latido promediado", "CategoryView", "", "Latido promediado",
     "Ver latido promediado", image(nullptr, "view-average"), kViewMenu, kByView},
    {A::StudyRecalcST, "StudyRecalcST", "Recalcular mediciones ST", "CategoryStudy", "",
     "Recalcular mediciones ST",
     "Recallcular las mediciones de desnivel y pendiente ST manualmente", kNoIcon,
     on(M::Study, 0, 3), kNowhere},
    {A::ConfigECGLeads, "ConfigECGLeads", "Derivaciones del ECG", "CategoryConfig", "",
     "Derivaciones del ECG", "Modificar las derivaciones por defecto de la señal de ECG", kNoIcon,
     on(M::Config, 0, 4, "Derivaciones del ECG..."), kNowhere},
    {A::FileOrganizer, "FileOrganizer", "&Organizador de estudios", "CategoryFile", "Ctrl+O",
     "Organizador de estudios",
     "Permite archivar estudios, recuperar estudios archivados y eliminar estudios del sistema",
     image(nullptr, "study-organizer"), on(M::File, 2, 0), kNowhere},
    {A::ConfigFilter, "ConfigFilter", "Filtros de ECG", "CategoryConfig", "", "Filtros de ECG",
     "Modificar los filtros de visualización del ECG", kNoIcon,
     on(M::Config, 0, 5, "Filtros de ECG..."), kNowhere},
    {A::ConfigLanguage, "ConfigLanguage", "Lenguaje", "CategoryConfig", "", "Lenguaje",
     "Modificar el lenguaje de la aplicación o del informe",
     image("preferences-desktop-locale", nullptr), on(M::Config, 0, 7, "Lenguaje..."), kNowhere},
    {A::FileCopyAndLoad, "FileCopyAndLoad", "Importar desde Carpeta...", "CategoryFile", "", "", "",
     kNoIcon, on(M::Import, 0, 0), kNowhere},
});

// A menu: its title and, for a submenu, the menu it opens from and where.
struct MenuRow {
    // Kept in the enumerator order of MainMenu by a static_assert, so moving a menu means changing
    // both the enum and the table.
    MainMenu menu;
    // Spanish source text; the ampersand marks the mnemonic letter, as in Qt menus.
    const char* title;
    std::optional<MainMenu> parent;  // none: on the menu bar
    // Read only for a submenu; menus on the bar carry kNowhere, since their position follows from
    // the row order.
    TCommandPlace place;             // on the parent
};

// The menu bar's menus left to right, each submenu after its parent.
constexpr auto kMenus = std::to_array<MenuRow>({
    {M::File, "&Archivo", std::nullopt, kNowhere},
    {M::Import, "&Importar", M::File, at(2, 1)},
    {M::Study, "&Estudio", std::nullopt, kNowhere},
    {M::View, "&Ver", std::nullopt, kNowhere},
    {M::Config, "&Configurar", std::nullopt, kNowhere},
    {M::Util, "&Utilidades", std::nullopt, kNowhere},
    {M::Help, "A&yuda", std::nullopt, kNowhere},
});

// menuEntries copies a submenu's group and rank without looking at the kind. A submenu left at
// kNowhere would therefore be sorted to group 0, rank 0, among the first commands of its parent.
constexpr bool submenusHaveTheirPlaces() {
    return std::all_of(kMenus.begin(), kMenus.end(), [](const MenuRow& menu) {
        return !menu.parent || menu.place.kind == K::Given;
    });
}
// ByView passes this check, because whether the view table yields a place is settled by
// placedByView when the lists are built. Only an explicit None is rejected.
constexpr bool everyCommandIsOnAMenu() {
    return std::none_of(kCommandRows.begin(), kCommandRows.end(),
                        [](const TCommandRow& row) { return row.menu.place.kind == K::None; });
}
// Two places match only when both are fixed. Without the kind test, every pair of commands that
// are off the toolbar would match, since kNowhere is always 0, 0.
constexpr bool samePlace(TCommandPlace a, TCommandPlace b) {
    return a.kind == K::Given && b.kind == K::Given && a.group == b.group && a.rank == b.rank;
}
// Two entries at one place would show in an order no row gives.
constexpr bool placesDiffer() {
    // Starting j after i compares each pair of commands once and never a row with itself.
    for (std::size_t i = 0; i < kCommandRows.size(); ++i) {
        for (std::size_t j = i + 1; j < kCommandRows.size(); ++j) {
            // Menu places clash only within one menu: the commands at 0, 1 in "Archivo" and in
            // "Ayuda" are no conflict. The toolbar is a single list, so its places are compared
            // across all rows.
            if (kCommandRows[i].menu.menu == kCommandRows[j].menu.menu &&
                samePlace(kCommandRows[i].menu.place, kCommandRows[j].menu.place))
                return false;
            if (samePlace(kCommandRows[i].toolbar, kCommandRows[j].toolbar)) return false;
        }
        // A submenu shares the numbering of its parent's commands. "Importar" sits at 2, 1 in
        // "Archivo", next to the organizer command at 2, 0; giving both the same rank would stop
        // the build. Menus on the bar have an empty parent, which equals no menu, so they drop
        // out.
        for (const MenuRow& submenu : kMenus)
            if (submenu.parent == kCommandRows[i].menu.menu &&
                samePlace(submenu.place, kCommandRows[i].menu.place))
                return false;
    }
    return true;
}
// Places that are not fixed pass, since they are either absent from the list or put into the view
// groups on purpose.
constexpr bool afterTheViewGroups(TCommandPlace place) {
    return place.kind != K::Given || place.group > kRingGroup;
}
// On the lists the view table fills, the rows' own places come after its groups.
constexpr bool givenPlacesFollowTheViews() {
    // Only the "Ver" menu and the toolbar are tested, so other menus are free to start at group 0.
    for (const TCommandRow& row : kCommandRows)
        if ((row.menu.menu == M::View && !afterTheViewGroups(row.menu.place)) ||
            !afterTheViewGroups(row.toolbar))
            return false;
    return true;
}
// TMainActions::row uses the enumerator's value as the index into the table, so a row out of order
// would hand back another command's texts and places.
static_assert(oneRowPerEnumeratorInOrder(kCommandRows, &TCommandRow::action),
              "every command has one row, in MainAction's order");
static_assert(oneRowPerEnumeratorInOrder(kMenus, &MenuRow::menu),
              "every menu has one row, in MainMenu's order");
static_assert(submenusHaveTheirPlaces(), "a submenu has its place on its menu");
static_assert(everyCommandIsOnAMenu(), "every command is on a menu");
// std::sort does not keep the order of equal elements, so laidOut depends on this for a fixed
// result.
static_assert(placesDiffer(), "no two entries of a menu or of the toolbar share a place");
static_assert(givenPlacesFollowTheViews(), "the view table's groups come first");

// An entry or a submenu at its place in a list of commands.
struct Placed {
    // The sort key is group first, then rank; the numbers need not be consecutive.
    int group;
    int rank;
    // One entry for a command, or a submenu's whole run from its opening to its closing entry, so
    // that sorting can never tear a submenu apart.
    std::vector<TLayoutEntry> entries;
};

// Where the view table places a panel or ring view's command; none for
// another command.
std::optional<Placed> placedByView(MainAction action) {
    // A row without a command never equals the action and is skipped. A matching row that is
    // neither one of the two panels nor in the ring gives no place, and the search goes on to the
    // next row.
    for (const StudyViewRow& row : StudyViewTable::rows()) {
        if (row.command != action) continue;
        // The rank is the view's enumerator value, so reordering StudyView reorders these entries
        // in the menu and on the toolbar alike.
        const int rank = static_cast<int>(row.view);
        // Tested before the ring, so a panel view goes to the panel group whatever its inRing
        // says.
        if (row.panel == ViewPanel::Strip || row.panel == ViewPanel::BeatData)
            return Placed{kPanelGroup, rank, {}};
        if (row.inRing) return Placed{kRingGroup, rank, {}};
    }
    return std::nullopt;
}

// A command's entry at its place, if it has one in this list.
void addPlaced(std::vector<Placed>& items, TCommandPlace place, const TLayoutEntry& entry) {
    // Stays empty for Kind::None, and for ByView when the view table has no place for the command;
    // in both cases nothing is added to the list.
    std::optional<Placed> item;
    if (place.kind == K::Given) item = Placed{place.group, place.rank, {}};
    // Reads entry.action without a test, so a ByView place must come with a command entry;
    // separators and submenu entries have no action. Both callers build the entry from a command
    // row.
    if (place.kind == K::ByView) item = placedByView(*entry.action);
    if (!item) return;
    item->entries.push_back(entry);
    items.push_back(*item);
}

// The entries in the order of their places, separators between groups.
std::vector<TLayoutEntry> laidOut(std::vector<Placed> items) {
    // For "Archivo" this gives group 0 with new, open and close, group 1 with save and print,
    // group 2 with the organizer and "Importar", and group 3 with exit, hence three separators at
    // this level.
    std::sort(items.begin(), items.end(), [](const Placed& a, const Placed& b) {
        return a.group != b.group ? a.group < b.group : a.rank < b.rank;
    });
    std::vector<TLayoutEntry> entries;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // A separator goes in only where the group changes between neighbours. The list thus never
        // starts or ends with one, and a group number nobody uses leaves no double separator.
        if (i > 0 && items[i].group != items[i - 1].group)
            entries.push_back(TLayoutEntry::separator());
        entries.insert(entries.end(), items[i].entries.begin(), items[i].entries.end());
    }
    return entries;
}

// Calls itself for each submenu, which allows any depth of nesting. It ends only because no menu
// in kMenus is its own ancestor; a cycle of parents would recurse without end.
std::vector<TLayoutEntry> menuEntries(MainMenu menu) {
    std::vector<Placed> items;
    for (const TCommandRow& row : kCommandRows)
        if (row.menu.menu == menu)
            addPlaced(items, row.menu.place, TLayoutEntry(row.action, row.menu.caption));
    for (const MenuRow& submenu : kMenus) {
        // An empty parent differs from every menu, so menus of the bar are passed over here.
        if (submenu.parent != menu) continue;
        std::vector<TLayoutEntry> entries = menuEntries(submenu.menu);
        // The title and the end marker bracket entries that are already laid out, so the submenu's
        // separators stay within it. "Importar" becomes six entries: opening, copy command,
        // separator, two import commands, closing.
        entries.insert(entries.begin(), TLayoutEntry::submenu(submenu.title));
        entries.push_back(TLayoutEntry::submenuEnd());
        items.push_back({submenu.place.group, submenu.place.rank, entries});
    }
    // Sorting waits until commands and submenus are both collected, because a submenu may belong
    // between two commands.
    return laidOut(items);
}

}  // namespace

// The span refers to a table with static storage, so callers may keep it for the whole run.
std::span<const TCommandRow> TMainActions::actions() { return kCommandRows; }

// Takes constant time. A value past the table, such as a cast from a wrong integer, makes at()
// throw std::out_of_range instead of reading beyond the end.
const TCommandRow& TMainActions::row(MainAction action) {
    return kCommandRows.at(static_cast<std::size_t>(action));
}

// The local static is filled on the first call, and its initialization is thread-safe in C++. The
// returned reference stays valid afterwards, and rows of the view table without a command are left
// out.
const std::vector<TViewCommand>& TMainActions::viewCommands() {
    static const std::vector<TViewCommand> commands = [] {
        std::vector<TViewCommand> shown;
        for (const StudyViewRow& row : StudyViewTable::rows())
            if (row.command) shown.push_back({*row.command, row.view});
        return shown;
    }();
    return commands;
}

const std::vector<TMainActions::Menu>& TMainActions::menus() {
    static const std::vector<Menu> menus = [] {
        std::vector<Menu> bar;
        // Only menus without a parent become items of the bar; "Importar" arrives inside the
        // entries of "Archivo" through menuEntries.
        for (const MenuRow& menu : kMenus)
            if (!menu.parent) bar.push_back({menu.title, menuEntries(menu.menu)});
        return bar;
    }();
    return menus;
}

// Most rows carry kNowhere here and add nothing. The fixed ones, report at group 2, study data at
// 3 and update results at 4, follow the view buttons, each parted from its neighbour by a
// separator.
const std::vector<TLayoutEntry>& TMainActions::toolbar() {
    static const std::vector<TLayoutEntry> buttons = [] {
        std::vector<Placed> items;
        for (const TCommandRow& row : kCommandRows)
            addPlaced(items, row.toolbar, TLayoutEntry(row.action));
        return laidOut(items);
    }();
    return buttons;
}
