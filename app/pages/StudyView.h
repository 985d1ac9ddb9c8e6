#pragma once

// The views of the study window, in the order of the "Ver" menu. Code names a
// view by its enumerator; everything else about a view (its name, command,
// panel, place in the view ring) is its row of StudyViewTable.
enum class StudyView {
    ECG,             // the ECG strip panel
    Data,            // the beat data panel
    CompressedECG,   // full disclosure
    Classification,  // beat classes
    Arrhythmia,
    Average,
    Graphics,  // trends and histograms
    Tables,
    Events,
    Conclusion,
    PR,
    HRV,
    QT,
    Report,
    DataView,  // the report data summary beside the conclusion page
    Count,     // not a view: how many there are (stays last)
};
