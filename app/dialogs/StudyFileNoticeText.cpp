/*
 * Turns the notices about damaged or incomplete study files into one translated message for the
 * user. The two public functions differ in their heading; both pass their list to listed, which
 * asks noticeText for one paragraph per notice. noticeText picks the wording by the kind of
 * problem, and the longer cases have a function of their own that adds sentences as the notice's
 * counts and paths call for them. Nothing is read from disk or kept between calls: every number,
 * time and path comes from the notice.
 */
#include "app/dialogs/StudyFileNoticeText.h"

#include <cmath>
#include <utility>

#include "platform/numbers/NumberText.h"
#include "platform/text/PrintfTemplate.h"
#include "platform/text/Translation.h"

namespace studyFileNoticeText {
namespace {

using Problem = TStudyFileNotice::Problem;

// Hours not wrapped at a day: recordings last up to 48 hours.
std::string elapsed(double seconds) {
    // Zero, negative and non-finite times all give "0:00:00", and the finite check also keeps
    // llround away from values it cannot convert. For example, 93784 seconds give 26 hours, 3
    // minutes and 4 seconds, written "26:03:04".
    const long long whole = std::isfinite(seconds) && seconds > 0 ? std::llround(seconds) : 0;
    return platform::formatInt(whole / 3600) + ":" +
           platform::formatIntPadded(static_cast<int>(whole / 60 % 60), 2) + ":" +
           platform::formatIntPadded(static_cast<int>(whole % 60), 2);
}

// The template filler takes its values as strings, so numbers meant for "%i" are turned into text
// first.
std::string count(int value) { return platform::formatInt(value); }

// Appends a sentence after a blank. Built in place: GCC 12 warns falsely
// about `" " + std::string` once inlined.
void addSentence(std::string& text, const std::string& sentence) {
    text += ' ';
    text += sentence;
}

// The sentences added when files were copied aside: the damaged file, and
// the beat file copied before a repair of the classes rewrote it.
std::string withKeptCopies(std::string text, const TStudyFileNotice& notice) {
    // An empty path means that no such copy is named, and its sentence is left out. The two copies
    // are independent, so a notice can add both sentences, one or none.
    if (!notice.keptAs.empty())
        addSentence(text,
                    fillPrintfTemplate(
                        platform::translate("Se guardó una copia sin cambios del archivo en %s."),
                        {notice.keptAs}));
    if (!notice.beatsKeptAs.empty())
        addSentence(text, fillPrintfTemplate(
                              platform::translate("Antes de reescribir las clases en los latidos, "
                                                  "se guardó una copia sin cambios del archivo de "
                                                  "latidos en %s."),
                              {notice.beatsKeptAs}));
    return text;
}

// The template is translated before the values go in, so translate receives the same text for
// every study. Values are matched to placeholders by position: the time that could be read comes
// first, then the full recorded time.
std::string signalText(const TStudyFileNotice& notice) {
    std::string text = fillPrintfTemplate(
        platform::translate(
            "Falta parte de la grabación: el archivo de señal contiene %s de los %s grabados."),
        {elapsed(notice.readUpTo), elapsed(notice.recordedSeconds)});
    // Here recordsLost counts beats detected beyond the end of the readable signal, so the
    // sentence repeats readUpTo as the limit.
    if (notice.recordsLost > 0)
        addSentence(text, fillPrintfTemplate(
                              platform::translate(
                                  "Los %i latidos detectados después de %s no se muestran ni se "
                                  "analizan; se conservan en el archivo de latidos."),
                              {count(notice.recordsLost), elapsed(notice.readUpTo)}));
    return text;
}

std::string beatsText(const TStudyFileNotice& notice) {
    // Five values fill five placeholders in this order: beats read, time reached, start and end of
    // the processed span, and length of the recording. A change to the sentence must keep the list
    // in step.
    std::string text = fillPrintfTemplate(
        platform::translate(
            "El archivo de latidos está dañado o incompleto: se leyeron %i latidos, hasta %s; "
            "el estudio se procesó de %s a %s de una grabación de %s."),
        {count(notice.recordsRead), elapsed(notice.readUpTo), elapsed(notice.spanStart),
         elapsed(notice.spanEnd), elapsed(notice.recordedSeconds)});
    // The two counts are told apart: recordsLost are records of the beat file that were left out,
    // while membersDropped are beats that the classes name and the beat file does not hold.
    if (notice.recordsLost > 0)
        addSentence(text, fillPrintfTemplate(platform::translate("Se omitieron %i registros que "
                                                                 "no corresponden a la señal."),
                                             {count(notice.recordsLost)}));
    if (notice.membersDropped > 0)
        addSentence(text,
                    fillPrintfTemplate(
                        platform::translate(
                            "Las clases nombran %i latidos que el archivo de latidos ya no "
                            "contiene: no se muestran en las clases y el archivo de clases los "
                            "conserva."),
                        {count(notice.membersDropped)}));
    // Added whatever the counts are, because the results cover only the beats read even when no
    // record was left out.
    addSentence(text, platform::translate("Los resultados y el informe abarcan solo los latidos "
                                          "leídos; puede reprocesar el estudio para volver a "
                                          "detectarlos."));
    // The kept copies come last, after the advice on reprocessing.
    return withKeptCopies(std::move(text), notice);
}

std::string eventsText(const TStudyFileNotice& notice) {
    std::string text =
        notice.recordsLost > 0
            ? fillPrintfTemplate(
                  platform::translate(
                      "El archivo de eventos está dañado o incompleto: se leyeron %i eventos y %i "
                      "registros no pudieron leerse."),
                  {count(notice.recordsRead), count(notice.recordsLost)})
            : fillPrintfTemplate(
                  platform::translate(
                      "El archivo de eventos está incompleto: se leyeron %i eventos."),
                  {count(notice.recordsRead)});
    // Independent of the counts above: a last event that was cut off is kept with what it held,
    // and the user should know that it may be partial.
    if (notice.lastRecordCut)
        addSentence(text,
                    platform::translate("El último evento estaba cortado y se conservó con lo "
                                        "que contenía."));
    return withKeptCopies(std::move(text), notice);
}

// Told by the beats the classes name beyond the beat file, or else by the
// beats of the beat file they leave in no class.
std::string foreignClassesText(const TStudyFileNotice& notice) {
    // Beats named beyond the file take precedence, even when some beats are also in no class. The
    // second wording needs membersDropped at 0 and beatsInNoClass above it: with 12 beats in no
    // class out of 5000 read, it says 12 of the 5000.
    if (notice.membersDropped > 0 || notice.beatsInNoClass == 0)
        return fillPrintfTemplate(
            platform::translate(
                "El archivo de clases de latidos no corresponde al archivo de latidos de este "
                "estudio: sus clases nombran %i latidos que no están en el archivo de latidos, "
                "que está completo con %i latidos. Las clases que se muestran no son fiables; "
                "reprocese el estudio para volver a clasificar los latidos."),
            {count(notice.membersDropped), count(notice.recordsRead)});
    return fillPrintfTemplate(
        platform::translate(
            "El archivo de clases de latidos no corresponde al archivo de latidos de este "
            "estudio: %i de los %i latidos del archivo de latidos, que está completo, no están "
            "en ninguna clase. Las clases que se muestran no son fiables; reprocese el estudio "
            "para volver a clasificar los latidos."),
        {count(notice.beatsInNoClass), count(notice.recordsRead)});
}

// The study documents name their patients by number only, so a patient
// table started again keeps the names only where the recordings hold them.
std::string patientTableText(const TStudyFileNotice& notice) {
    // The path of the earlier file is part of this sentence, so the result does not go through
    // withKeptCopies, which would name it a second time.
    return fillPrintfTemplate(
        platform::translate(
            "La tabla PATIENTS estaba dañada, vacía o era otro documento: se conservaron los "
            "pacientes que pudieron leerse o, si no había ninguno, se empezó de nuevo con los "
            "pacientes que guardan las grabaciones de los estudios (de los demás solo queda su "
            "número). Los datos de pacientes que falten siguen en el archivo anterior, guardado "
            "en %s."),
        {notice.keptAs});
}

std::string noticeText(const TStudyFileNotice& notice) {
    // There is no default case, so a compiler that checks enum switches can point out a problem
    // added later without a wording here.
    switch (notice.problem) {
        case Problem::SignalCutShort:
            return signalText(notice);
        case Problem::BeatsCutShort:
            return beatsText(notice);
        case Problem::EventsDamaged:
            return eventsText(notice);
        case Problem::ClassesDamaged:
            // In the cases about classes that follow, recordsRead is a number of classes, not of
            // beats as in beatsText.
            return withKeptCopies(
                fillPrintfTemplate(
                    platform::translate(
                        "El archivo de clases de latidos no pudo leerse completo: se leyeron "
                        "%i clases."),
                    {count(notice.recordsRead)}),
                notice);
        // Here recordsRead is the number of classes rebuilt from the beat file. Their types could
        // not be recovered, which is why the text asks the user to look over the classification.
        case Problem::ClassesRebuilt:
            return withKeptCopies(
                fillPrintfTemplate(
                    platform::translate(
                        "El archivo de clases de latidos no contenía ninguna clase: se "
                        "reconstruyeron %i clases con los latidos del archivo de latidos, sin "
                        "sus tipos (quedan como indeterminadas). Revise la clasificación o "
                        "reprocese el estudio."),
                    {count(notice.recordsRead)}),
                notice);
        case Problem::ClassesForeign:
            return withKeptCopies(foreignClassesText(notice), notice);
        // This case and the next put keptAs straight into their sentence, so neither uses
        // withKeptCopies.
        case Problem::ReportDataReplaced:
            return fillPrintfTemplate(
                platform::translate(
                    "El documento del informe estaba dañado y se reemplazó por uno nuevo "
                    "con las opciones predeterminadas: se perdieron los valores escritos en "
                    "el informe y las opciones de impresión. El documento anterior se "
                    "guardó en %s."),
                {notice.keptAs});
        case Problem::EditedResultsReplaced:
            return fillPrintfTemplate(
                platform::translate(
                    "El documento de resultados editados estaba dañado y se reemplazó por "
                    "uno vacío: se perdieron los resultados corregidos a mano. El "
                    "documento anterior se guardó en %s."),
                {notice.keptAs});
        case Problem::TableRebuilt:
            // The patient table has its own wording because more can be lost there: patients found
            // in no recording are left with their number only. The other tables share the general
            // text, which names the table first and the kept file second.
            if (notice.file == "PATIENTS") return patientTableText(notice);
            return fillPrintfTemplate(
                platform::translate(
                    "La tabla %s estaba dañada, vacía o era otro documento: se "
                    "reconstruyó o se conservó lo que pudo leerse. El archivo anterior se "
                    "guardó en %s."),
                {notice.file, notice.keptAs});
        // For this problem recordedSeconds is the part that was downloaded before the
        // interruption, and no kept file is mentioned.
        case Problem::AcquisitionCut:
            return fillPrintfTemplate(
                platform::translate("La adquisición de este estudio se interrumpió antes de "
                                    "terminar: se descargaron %s de la grabación y el estudio "
                                    "sigue con esa parte. Si el grabador aún conserva la "
                                    "grabación, puede descargarla completa en un estudio nuevo."),
                {elapsed(notice.recordedSeconds)});
    }
    // Reached only by a value outside the enumeration; listed would then add an empty paragraph.
    return {};
}

std::string listed(std::string heading, const std::vector<TStudyFileNotice>& notices) {
    // No notices give an empty text rather than a heading with nothing under it, so a caller can
    // tell from the result whether there is anything to show.
    if (notices.empty()) return {};
    std::string text = std::move(heading);
    for (const TStudyFileNotice& notice : notices) {
        // A blank line sets each notice apart from the heading and from the notice before it; the
        // order of the list is kept.
        text += "\n\n";
        text += noticeText(notice);
    }
    return text;
}

}  // namespace

// Covers the files of one study as found on opening it.
std::string message(const std::vector<TStudyFileNotice>& notices) {
    return listed(
        platform::translate("Al abrir el estudio se encontraron problemas en sus archivos:"),
        notices);
}

// Shares the wording of the notices with message; only the heading speaks of the database's
// tables.
std::string databaseMessage(const std::vector<TStudyFileNotice>& notices) {
    return listed(
        platform::translate("Al abrir la base de datos de estudios se encontraron problemas en sus "
                            "tablas:"),
        notices);
}

}  // namespace studyFileNoticeText
