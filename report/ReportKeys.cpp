/*
 * Supplies the description texts that go with the report value keys. Text and key are tied by
 * position alone, so a key inserted, removed or moved in reportValueKeys needs the same change at
 * the same index here.
 */
#include "report/ReportKeys.h"

namespace report {

namespace {

// The size comes from reportValueKeys, so one text too many does not compile, but one too few does
// and leaves a null pointer at the end. Swapped texts are not noticed either: they put a wrong
// description beside a value. The spectral texts close the table as three runs of eight in the
// same order, for 24 hours, waking and sleep, starting at indexes 42, 50 and 58; the LF/HF ratios
// are therefore at 49, 57 and 65.
constexpr std::array<const char*, reportValueKeys.size()> kDescriptions = {
    "Frecuencia cardíaca promedio 24 hs.",
    "Mínima frecuencia cardíaca 24 hs.",
    "Instante de mínima frecuencia cardíaca 24 hs.",
    "Máxima frecuencia cardíaca 24 hs.",
    "Instante de máxima frecuencia cardíaca 24 hs.",
    "Cantidad total de latidos",
    "Nivel ST promedio (canal 1)",
    "Nivel ST promedio (canal 2)",
    "Nivel ST promedio (canal 3)",
    "Intervalo QT promedio (canal 1)",
    "Intervalo QT promedio (canal 2)",
    "Intervalo QT promedio (canal 3)",
    "Cantidad total de latidos ventriculares",
    "Cantidad total de pares ventriculares",
    "Cantidad total de taquicardias ventriculares",
    "Taquicardia ventricular más extensa - cantidad de latidos",
    "Taquicardia ventricular más extensa - instante de ocurrencia",
    "Cantidad tripletas ventriculares",
    "Cantidad total de bigeminismos",
    "Cantidad total de trigeminismos",
    "Cantidad total de latidos supraventriculares",
    "Cantidad total de pares supraventriculares",
    "Cantidad total de taquicardias supraventriculares",
    "Taquicardia supraventricular más extensa - cantidad de latidos",
    "Taquicardia supraventricular más extensa - instante de ocurrencia",
    "Cantidad tripletas supraventriculares",
    "Cantidad total de bradicardias",
    "Cantidad total de pausas",
    "Pausa más larga",
    "SDNN 24 hs.",
    "SDNN index 24 hs.",
    "SDANN index 24 hs.",
    "RMSSD 24 hs.",
    "PNN50 24 hs.",
    "HRV index",
    "TINN index",
    "SDNN vigilia",
    "RMSSD vigilia",
    "PNN50 vigilia",
    "SDNN sueño",
    "RMSSD sueño",
    "PNN50 sueño",
    "Potencia total 24 hs.",
    "Potencia ULF 24 hs.",
    "Potencia VLF 24 hs.",
    "Potencia LF 24 hs.",
    "Potencia HF 24 hs.",
    "LF normalizado 24 hs.",
    "HF normalizado 24 hs.",
    "Razón LF/HF 24 hs.",
    "Potencia total vigilia",
    "Potencia ULF vigilia",
    "Potencia VLF vigilia",
    "Potencia LF vigilia",
    "Potencia HF vigilia",
    "LF normalizado vigilia",
    "HF normalizado vigilia",
    "Razón LF/HF vigilia",
    "Potencia total sueño",
    "Potencia ULF sueño",
    "Potencia VLF sueño",
    "Potencia LF sueño",
    "Potencia HF sueño",
    "LF normalizado sueño",
    "HF normalizado sueño",
    "Razón LF/HF sueño",
};

}  // namespace

// The span views a constant table with static storage, so callers may keep it. Its extent is part
// of the type, which lets the compiler check it against the number of keys.
std::span<const char* const, reportValueKeys.size()> reportValueDescriptions() {
    return kDescriptions;
}

}  // namespace report
