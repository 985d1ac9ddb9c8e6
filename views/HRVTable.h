#pragma once

#include <span>

class HRVResults;
class QTreeWidget;
class QWidget;

// An hourly table of the heart-rate variability page: rows for the whole
// recording, "Vigilia", "Sueño" and each analysed hour; the columns "Hora
// (ini.)" and "#Latidos NN" and then one per measure below. Rows are shaded
// by kind (221, 238, white). Read-only.
struct HRVColumn {
    const char* caption;  // translated
    int width;
    const char* name;     // base result name; "_AWAKE", "_ASLEEP", "_PER_HOUR" added
    const char* pattern;  // "0" or "0.00"
};

// A list in report style with the first two columns and `columns`.
QTreeWidget* newHRVTable(QWidget* parent, std::span<const HRVColumn> columns);

// Refills the table from the results: beatHours captions row 0 ("%d hs."),
// the hour rows follow "AVGNN_PER_HOUR" and are captioned "hh:nn" from
// `start` (a date-time value). An hourly series shorter than that shows "-".
void fillHRVTable(QTreeWidget& table, std::span<const HRVColumn> columns, const HRVResults& results,
                  int beatHours, double start);
