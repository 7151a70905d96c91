// The report's columns and keys, the rows' names and the summary line.
#include "DiffReport.h"

#include "CatalogueInput.h"
#include "ColumnKeys.h"
#include "ExportTable.h"

namespace {

std::string Counted(std::uint64_t count, const char* singular, const char* plural)
{
    // The singular is used only for exactly 1, so 0 gives "0 columns".
    return GroupedNumber(count) + " " + (count == 1 ? singular : plural);
}

std::optional<std::string_view> NameIn(const RowNaming* naming, std::uint32_t row)
{
    // Without a naming no row has a name; otherwise `RowNameOf` decides.
    if (!naming)
        return std::nullopt;
    return RowNameOf(*naming, row);
}

}  // namespace

DiffReport::DiffReport(const InputTable& oldTable, const InputTable& newTable, const TableDiff& diff, bool named,
                       const RowNaming* oldNames, const RowNaming* newNames)
    : m_oldInput(oldTable), m_newInput(newTable), m_diff(diff), m_named(named), m_oldNames(oldNames),
      m_newNames(newNames)
{
    // Every new column starts as new-only at its own index, which is why `OfNew` can index
    // `m_columns` directly.
    const std::size_t newCount = newTable.View().ColumnCount();
    m_columns.reserve(newCount + diff.removedColumns.size());
    for (std::uint32_t k = 0; k < newCount; ++k)
        m_columns.push_back({DiffColumn::Side::NewOnly, 0, k, {}, false});
    m_reportOfOld.assign(oldTable.View().ColumnCount(), 0);
    // Matched columns become `Both` and remember their old column. `m_reportOfOld` maps each old
    // column to its report position.
    for (const ColumnMatch& match : diff.matchedColumns) {
        DiffColumn& column = m_columns[match.newColumn];
        column.side = DiffColumn::Side::Both;
        column.oldColumn = match.oldColumn;
        m_reportOfOld[match.oldColumn] = match.newColumn;
    }
    for (const std::uint32_t match : diff.retypedColumns)
        m_columns[diff.matchedColumns[match].newColumn].retyped = true;
    // Removed columns are appended after the new table's columns, and their report position is
    // recorded for `OfOld`.
    for (const std::uint32_t k : diff.removedColumns) {
        m_reportOfOld[k] = static_cast<std::uint32_t>(m_columns.size());
        m_columns.push_back({DiffColumn::Side::OldOnly, k, 0, {}, false});
    }

    // Leading and column labels are keyed in one call so that no column key collides with "_nRow"
    // or "_name". The result is then split: the first `leading.size()` keys are the leading ones.
    const std::vector<std::string> leading =
        named ? std::vector<std::string>{kRowIdColumn, kRowNameColumn} : std::vector<std::string>{kRowIdColumn};
    std::vector<std::string> labels;
    labels.reserve(m_columns.size());
    for (const DiffColumn& column : m_columns)
        labels.push_back(column.side == DiffColumn::Side::OldOnly ? oldTable.Labels()[column.oldColumn]
                                                                   : newTable.Labels()[column.newColumn]);
    std::vector<std::string> keys = ColumnKeys(leading, labels);
    m_leadingKeys.assign(keys.begin(), keys.begin() + static_cast<std::ptrdiff_t>(leading.size()));
    for (std::size_t k = 0; k < m_columns.size(); ++k)
        m_columns[k].key = std::move(keys[leading.size() + k]);
}

std::optional<std::string_view> DiffReport::NewRowName(std::uint32_t row) const
{
    return NameIn(m_newNames, row);
}

std::optional<std::string_view> DiffReport::OldRowName(std::uint32_t row) const
{
    return NameIn(m_oldNames, row);
}

std::string DiffReport::Summary() const
{
    // Only the first count of each group carries its noun, as in "1 column added, 2 removed".
    return Counted(m_diff.addedColumns.size(), "column", "columns") + " added, " +
           GroupedNumber(m_diff.removedColumns.size()) + " removed, " + GroupedNumber(m_diff.retypedColumns.size()) +
           " retyped; " + Counted(m_diff.addedRows.size(), "row", "rows") + " added, " +
           GroupedNumber(m_diff.removedRows.size()) + " removed, " + GroupedNumber(m_diff.changedRows.size()) +
           " changed";
}

std::string GroupedNumber(std::uint64_t value)
{
    const std::string digits = std::to_string(value);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before a digit when the number of digits from it to the end is a multiple
        // of three. For "1998", at i = 1 there are 4 − 1 = 3 left, giving "1,998"; "100" gets
        // none, since i = 0 is skipped.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}
