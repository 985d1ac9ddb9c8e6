#pragma once

#include <optional>
#include <span>
#include <string>

// The columns of the three hourly tables and of their override grid: each
// column after the hour caption shows one hourly result of one analysis, and
// a value typed under it becomes the physician's override of that result for
// the row's hour (same key, so the report reads it too).

// How a cell writes its number, in the user's locale.
enum class THourlyTextForm {
    WholeNumber,  // rounded to a whole number ("0")
    OneDecimal,   // one decimal ("0.0")
    General,      // shortest general form, up to 15 significant digits
};

struct THourlyColumn {
    const char* caption;  // Spanish source text, translated when shown
    const char* analysis;
    const char* result;
    THourlyTextForm form;
    bool dash;    // a value not above 0 writes "-"
    int channel;  // 0-based element of a per-channel result; -1 for a plain one
};

enum class THourlyTable { General, Brady, ST };

// Caption of column 0 of every table: the start of the row's hour.
inline constexpr const char* kHourColumnCaption = "Hora (inicio)";

// Columns 1 onward of a table, in column order.
std::span<const THourlyColumn> hourlyColumns(THourlyTable table);

// The result whose group count sets the table's rows.
const THourlyColumn& hourlyRowSource(THourlyTable table);

// The cell text of a value under the column's form and dash rule; "-" when
// there is no value (analysis or result missing).
std::string hourlyCellText(std::optional<double> value, const THourlyColumn& column);
