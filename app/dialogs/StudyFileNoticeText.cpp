#include "app/dialogs/StudyFileNoticeText.h"

#include <cmath>

#include "platform/NumberText.h"
#include "platform/PrintfTemplate.h"
#include "platform/Translation.h"

namespace studyFileNoticeText {
namespace {

using Problem = TStudyFileNotice::Problem;

// Hours not wrapped at a day: recordings last up to 48 hours.
std::string elapsed(double seconds) {
    const long long whole = std::isfinite(seconds) && seconds > 0 ? std::llround(seconds) : 0;
    return platform::formatInt(whole / 3600) + ":" +
           platform::formatIntPadded(static_cast<int>(whole / 60 % 60), 2) + ":" +
           platform::formatIntPadded(static_cast<int>(whole % 60), 2);
}

std::string count(int value) { return platform::formatInt(value); }

std::string beatsText(const TStudyFileNotice& notice) {
    if (notice.recordsLost > 0)
        return fillPrintfTemplate(
            platform::translate("El archivo de latidos no corresponde a la señal: se omitieron %i "
                                "latidos posteriores al final de la grabación (%s) y se leyeron "
                                "%i latidos."),
            {count(notice.recordsLost), elapsed(notice.signalSeconds), count(notice.recordsRead)});
    return fillPrintfTemplate(
        platform::translate("El archivo de latidos termina antes que la señal: se leyeron %i "
                            "latidos, hasta %s de una grabación de %s. Los resultados y el "
                            "informe no abarcan el resto del registro; puede reprocesar el "
                            "estudio para volver a detectarlos."),
        {count(notice.recordsRead), elapsed(notice.readUpTo), elapsed(notice.signalSeconds)});
}

std::string noticeText(const TStudyFileNotice& notice) {
    switch (notice.problem) {
        case Problem::BeatsCutShort:
            return beatsText(notice);
        case Problem::EventsDamaged:
            return fillPrintfTemplate(
                platform::translate("El archivo de eventos está dañado o incompleto: se leyeron "
                                    "%i eventos y %i registros no pudieron leerse. Se guardó una "
                                    "copia del archivo anterior en %s."),
                {count(notice.recordsRead), count(notice.recordsLost), notice.keptAs});
        case Problem::ClassesDamaged:
            return fillPrintfTemplate(
                platform::translate("El archivo de clases de latidos no pudo leerse completo: se "
                                    "leyeron %i clases y se omitieron %i latidos que no están en "
                                    "el archivo de latidos. Se guardó una copia del archivo "
                                    "anterior en %s."),
                {count(notice.recordsRead), count(notice.recordsLost), notice.keptAs});
        case Problem::ReportDataReplaced:
            return fillPrintfTemplate(
                platform::translate("El documento del informe estaba dañado y se reemplazó por "
                                    "uno nuevo con las opciones predeterminadas: se perdieron los "
                                    "valores escritos en el informe y las opciones de impresión. "
                                    "El documento anterior se guardó en %s."),
                {notice.keptAs});
        case Problem::EditedResultsReplaced:
            return fillPrintfTemplate(
                platform::translate("El documento de resultados editados estaba dañado y se "
                                    "reemplazó por uno vacío: se perdieron los resultados "
                                    "corregidos a mano. El documento anterior se guardó en %s."),
                {notice.keptAs});
        case Problem::AcquisitionCut:
            return fillPrintfTemplate(
                platform::translate("La adquisición de este estudio se interrumpió antes de "
                                    "terminar: se descargaron %s de la grabación y el estudio "
                                    "sigue con esa parte. Si el grabador aún conserva la "
                                    "grabación, puede descargarla completa en un estudio nuevo."),
                {elapsed(notice.signalSeconds)});
    }
    return {};
}

}  // namespace

std::string message(const std::vector<TStudyFileNotice>& notices) {
    if (notices.empty()) return {};
    std::string text =
        platform::translate("Al abrir el estudio se encontraron problemas en sus archivos:");
    for (const TStudyFileNotice& notice : notices) text += "\n\n" + noticeText(notice);
    return text;
}

}  // namespace studyFileNoticeText
