// Matching columns by label and rows by id, then one pass over the new table's rows that
// compares each matched cell's bytes and makes texts only where bytes alone cannot decide.
#include "TableDiff.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <unordered_map>

#include "TableFormat.h"

namespace {

constexpr std::uint32_t kNoRow = std::numeric_limits<std::uint32_t>::max();

// How two cells of a matched column are compared.
enum class CellComparison {
    Bytes,  // same kind of value: equal texts exactly when the stored bytes are equal
    Real,   // both reals: different bits may still print alike ("nan", "0.000000")
    Text,   // different kinds: only the texts can be compared
};

enum class ValueKind { Text, Number, Real };

ValueKind KindOf(std::int32_t type)
{
    if (type == ColumnTypeText)
        return ValueKind::Text;
    return IsNumberType(type) ? ValueKind::Number : ValueKind::Real;
}

CellComparison ComparisonOf(std::int32_t oldType, std::int32_t newType)
{
    const ValueKind kind = KindOf(oldType);
    if (kind != KindOf(newType))
        return CellComparison::Text;
    return kind == ValueKind::Real ? CellComparison::Real : CellComparison::Bytes;
}

bool SameBytes(const CellBytes& a, const CellBytes& b)
{
    return a.size == b.size && (a.size == 0 || std::memcmp(a.data, b.data, a.size) == 0);
}

bool SameText(const CellBytes& a, const CellBytes& b)
{
    CellTextBuffer aBuffer;
    CellTextBuffer bBuffer;
    return CellTextOf(a, aBuffer) == CellTextOf(b, bBuffer);
}

bool SameShownText(CellComparison comparison, const CellBytes& a, const CellBytes& b)
{
    switch (comparison) {
    case CellComparison::Bytes:
        return SameBytes(a, b);
    case CellComparison::Real:
        return SameBytes(a, b) || SameText(a, b);
    case CellComparison::Text:
        break;
    }
    return SameText(a, b);
}

void MatchColumns(const TableView& oldTable, const TableView& newTable, TableDiff& diff)
{
    const auto& oldColumns = oldTable.Columns();
    const auto& newColumns = newTable.Columns();
    // Each label's columns in the old table, in order; taken from the front as the new table's
    // repeats of the label come.
    std::unordered_map<std::string_view, std::vector<std::uint32_t>> oldByLabel;
    for (std::size_t k = 0; k < oldColumns.size(); ++k)
        oldByLabel[ColumnName(oldColumns[k])].push_back(static_cast<std::uint32_t>(k));
    std::unordered_map<std::string_view, std::size_t> seen;
    std::vector<bool> oldMatched(oldColumns.size(), false);
    for (std::size_t k = 0; k < newColumns.size(); ++k) {
        const std::string_view label = ColumnName(newColumns[k]);
        const std::size_t occurrence = seen[label]++;
        const auto found = oldByLabel.find(label);
        if (found == oldByLabel.end() || occurrence >= found->second.size()) {
            diff.addedColumns.push_back(static_cast<std::uint32_t>(k));
            continue;
        }
        const std::uint32_t oldColumn = found->second[occurrence];
        oldMatched[oldColumn] = true;
        if (oldColumns[oldColumn].type != newColumns[k].type)
            diff.retypedColumns.push_back(static_cast<std::uint32_t>(diff.matchedColumns.size()));
        diff.matchedColumns.push_back({oldColumn, static_cast<std::uint32_t>(k)});
    }
    for (std::size_t k = 0; k < oldColumns.size(); ++k) {
        if (!oldMatched[k])
            diff.removedColumns.push_back(static_cast<std::uint32_t>(k));
    }
}

// Each row as its id in the high half and its place in the low half, sorted: a row's repeats
// of an id then follow one another in file order.
std::vector<std::uint64_t> RowKeys(const TableView& table)
{
    std::vector<std::uint64_t> keys(table.RowCount());
    for (std::size_t row = 0; row < keys.size(); ++row)
        keys[row] = (std::uint64_t{table.RowId(row)} << 32) | row;
    // Game tables mostly list their ids in ascending order already.
    if (!std::is_sorted(keys.begin(), keys.end()))
        std::sort(keys.begin(), keys.end());
    return keys;
}

// For each new row, the old row with the same id and the same number of earlier repeats of
// it, or kNoRow.
std::vector<std::uint32_t> MatchRows(const TableView& oldTable, const TableView& newTable)
{
    const std::vector<std::uint64_t> oldKeys = RowKeys(oldTable);
    const std::vector<std::uint64_t> newKeys = RowKeys(newTable);
    std::vector<std::uint32_t> oldOfNew(newKeys.size(), kNoRow);
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < oldKeys.size() && j < newKeys.size()) {
        const std::uint32_t oldId = static_cast<std::uint32_t>(oldKeys[i] >> 32);
        const std::uint32_t newId = static_cast<std::uint32_t>(newKeys[j] >> 32);
        if (oldId < newId) {
            ++i;
        } else if (newId < oldId) {
            ++j;
        } else {
            oldOfNew[static_cast<std::uint32_t>(newKeys[j])] = static_cast<std::uint32_t>(oldKeys[i]);
            ++i;
            ++j;
        }
    }
    return oldOfNew;
}

class RowComparer {
public:
    RowComparer(const TableView& oldTable, const TableView& newTable, const std::vector<ColumnMatch>& columns)
        : m_oldTable(oldTable), m_newTable(newTable), m_columns(columns),
          m_oldCells(oldTable.ColumnCount()), m_newCells(newTable.ColumnCount())
    {
        const auto& oldColumns = oldTable.Columns();
        const auto& newColumns = newTable.Columns();
        for (const ColumnMatch& match : columns)
            m_comparisons.push_back(ComparisonOf(oldColumns[match.oldColumn].type, newColumns[match.newColumn].type));
    }

    // Appends the matched columns whose cells differ to `changed`.
    void Compare(std::uint32_t oldRow, std::uint32_t newRow, std::vector<std::uint32_t>& changed)
    {
        m_oldTable.VisitRow(oldRow, [this](std::size_t k, const CellBytes& cell) { m_oldCells[k] = cell; });
        m_newTable.VisitRow(newRow, [this](std::size_t k, const CellBytes& cell) { m_newCells[k] = cell; });
        for (std::size_t m = 0; m < m_columns.size(); ++m) {
            const ColumnMatch& match = m_columns[m];
            if (!SameShownText(m_comparisons[m], m_oldCells[match.oldColumn], m_newCells[match.newColumn]))
                changed.push_back(static_cast<std::uint32_t>(m));
        }
    }

private:
    const TableView& m_oldTable;
    const TableView& m_newTable;
    const std::vector<ColumnMatch>& m_columns;
    std::vector<CellComparison> m_comparisons;
    std::vector<CellBytes> m_oldCells;
    std::vector<CellBytes> m_newCells;
};

}  // namespace

TableDiff DiffTables(const TableView& oldTable, const TableView& newTable, const RowProgress& progress)
{
    TableDiff diff;
    MatchColumns(oldTable, newTable, diff);
    const std::vector<std::uint32_t> oldOfNew = MatchRows(oldTable, newTable);

    std::vector<bool> oldMatched(oldTable.RowCount(), false);
    RowComparer comparer(oldTable, newTable, diff.matchedColumns);
    const std::uint64_t total = oldOfNew.size();
    unsigned lastPercent = std::numeric_limits<unsigned>::max();
    for (std::uint32_t newRow = 0; newRow < oldOfNew.size(); ++newRow) {
        if (progress) {
            const auto percent = static_cast<unsigned>(newRow * std::uint64_t{100} / total);
            if (percent != lastPercent)
                progress(lastPercent = percent);
        }
        const std::uint32_t oldRow = oldOfNew[newRow];
        if (oldRow == kNoRow) {
            diff.addedRows.push_back(newRow);
            continue;
        }
        oldMatched[oldRow] = true;
        const std::size_t before = diff.changedCells.size();
        comparer.Compare(oldRow, newRow, diff.changedCells);
        const std::size_t count = diff.changedCells.size() - before;
        if (count != 0)
            diff.changedRows.push_back({oldRow, newRow, static_cast<std::uint32_t>(before), static_cast<std::uint32_t>(count)});
    }
    for (std::uint32_t oldRow = 0; oldRow < oldMatched.size(); ++oldRow) {
        if (!oldMatched[oldRow])
            diff.removedRows.push_back(oldRow);
    }
    return diff;
}

CellChangeText ChangedCellText(const TableView& oldTable, const TableView& newTable, const ChangedRow& row,
                               const ColumnMatch& column, CellTextBuffer& oldBuffer, CellTextBuffer& newBuffer)
{
    return {CellTextOf(oldTable.Cell(row.oldRow, column.oldColumn), oldBuffer),
            CellTextOf(newTable.Cell(row.newRow, column.newColumn), newBuffer)};
}
