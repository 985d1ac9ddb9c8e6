/*
 * Builds the HRV table and fills it from the results. newHRVTable sets up two fixed columns
 * followed by one per HRVColumn; fillHRVTable empties the table and adds three period rows and
 * then the hour rows. Both need the same columns in the same order, because cells are placed by
 * position alone. Missing results become dashes, so the period rows appear even without an
 * analysis.
 */
#include "views/HRVTable.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <algorithm>
#include <string>
#include <vector>

#include "model/TTrend.h"
#include "platform/numbers/Formatting.h"
#include "platform/qtcore/QtText.h"
#include "platform/text/Translation.h"
#include "views/HRVResults.h"
#include "views/HRVText.h"
#include "views/TranslatedPattern.h"

namespace {

constexpr double kSecondsPerDay = 86400.0;
constexpr double kSecondsPerHour = 3600.0;

// A missing series and one too short for row i both give nullopt, which the cell shows as a dash.
// Only the upper bound is tested, so i must not be negative.
std::optional<double> entry(const TTrend* trend, int i) {
    if (trend == nullptr || i >= trend->getCount()) return std::nullopt;
    return trend->getValue(i);
}

void addRow(QTreeWidget& table, const std::vector<std::string>& texts, int shade) {
    // Passing the table as parent appends the item and gives the table ownership, so the order of
    // calls is the order of rows.
    auto* item = new QTreeWidgetItem(&table);
    for (std::size_t c = 0; c < texts.size(); ++c) {
        item->setText(static_cast<int>(c), qtText::toQString(texts[c]));
        item->setBackground(static_cast<int>(c), QColor(shade, shade, shade));
    }
}

// Row 0 (suffix ""), 1 ("_AWAKE") or 2 ("_ASLEEP").
void addPeriodRow(QTreeWidget& table, std::span<const HRVColumn> columns, const HRVResults& results,
                  std::string caption, const std::string& suffix, int shade) {
    // The dash fills the beat count column; without it each measure would slide one column to the
    // left.
    std::vector<std::string> texts{std::move(caption), "-"};
    for (const HRVColumn& column : columns) {
        texts.push_back(hrvCellText(results.value(column.name + suffix), column.pattern));
    }
    addRow(table, texts, shade);
}

// Seconds from the recording start to row i. The count series' own time is used while it has an
// entry; beyond that, row 2 falls back to 2 * 3600 = 7200 s.
double hourTime(const TTrend* nnCount, int i) {
    return entry(nnCount, i) ? nnCount->getTime(i) : i * kSecondsPerHour;
}

void addHourRows(QTreeWidget& table, std::span<const HRVColumn> columns, const HRVResults& results,
                 double start) {
    const TTrend* nnCount = results.trend("NN_COUNT_PER_HOUR");
    std::vector<const TTrend*> series;
    for (const HRVColumn& column : columns) {
        // A missing series is kept as null so that series[c] still belongs to columns[c].
        series.push_back(results.trend(std::string(column.name) + "_PER_HOUR"));
    }
    // This series alone sets the number of hour rows: without it there are none, and longer series
    // are cut to its length.
    const TTrend* rows = results.trend("AVGNN_PER_HOUR");
    const int count = rows != nullptr ? rows->getCount() : 0;
    for (int i = 0; i < count; ++i) {
        std::vector<std::string> texts{
            platform::formatDateTime("hh:nn", start + hourTime(nnCount, i) / kSecondsPerDay),
            hrvCellText(entry(nnCount, i), "0")};
        for (std::size_t c = 0; c < columns.size(); ++c) {
            texts.push_back(hrvCellText(entry(series[c], i), columns[c].pattern));
        }
        addRow(table, texts, 255);
    }
}

}  // namespace

QTreeWidget* newHRVTable(QWidget* parent, std::span<const HRVColumn> columns) {
    auto* table = new QTreeWidget(parent);
    table->setRootIsDecorated(false);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setColumnCount(static_cast<int>(columns.size()) + 2);
    QStringList captions{qtText::tr("Hora (ini.)"), qtText::tr("#Latidos NN")};
    for (const HRVColumn& column : columns) captions << qtText::tr(column.caption);
    table->setHeaderLabels(captions);
    table->header()->setStretchLastSection(false);
    // Widths are set after the labels because the size hint below depends on the caption text.
    std::vector<int> widths{60, 80};
    for (const HRVColumn& column : columns) widths.push_back(column.width);
    // A translated caption wider than its column widens it rather than being cut.
    for (std::size_t c = 0; c < widths.size(); ++c) {
        const int column = static_cast<int>(c);
        table->setColumnWidth(column,
                              std::max(widths[c], table->header()->sectionSizeHint(column)));
    }
    table->hide();
    return table;
}

void fillHRVTable(QTreeWidget& table, std::span<const HRVColumn> columns, const HRVResults& results,
                  int beatHours, double start) {
    // clear() removes the rows but keeps the header, so captions and widths survive a refill.
    table.clear();
    addPeriodRow(table, columns, results,
                 fillTranslatedPrintf("%d hs.", {std::to_string(beatHours)}), "", 221);
    addPeriodRow(table, columns, results, platform::translate("Vigilia"), "_AWAKE", 238);
    addPeriodRow(table, columns, results, platform::translate("Sueño"), "_ASLEEP", 238);
    addHourRows(table, columns, results, start);
}
