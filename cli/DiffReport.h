// A finished comparison as every diff format sees it: the two tables, what changed between
// them, one key per column and the rows' names, with the few texts all formats share.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "CellText.h"
#include "InputTable.h"
#include "RowNaming.h"
#include "TableDiff.h"

// A column of either table, in the order a report lists them: the new table's columns in its
// order, then the columns only the old table has, in its order.
struct DiffColumn {
    enum class Side { Both, NewOnly, OldOnly };
    Side side;
    std::uint32_t oldColumn;  // when the old table has it
    std::uint32_t newColumn;  // when the new table has it
    std::string key;          // unique among the report's columns (ColumnKeys)
    bool retyped;
};

class DiffReport {
public:
    // `oldNames`/`newNames`: the rows' names, when the catalogue was given and the table has a
    // _NameID column. `named`: whether the catalogue was given at all.
    DiffReport(const InputTable& oldTable, const InputTable& newTable, const TableDiff& diff, bool named,
               const RowNaming* oldNames, const RowNaming* newNames);

    const InputTable& OldInput() const { return m_oldInput; }
    const InputTable& NewInput() const { return m_newInput; }
    const TableView& Old() const { return m_oldInput.View(); }
    const TableView& New() const { return m_newInput.View(); }
    const TableDiff& Diff() const { return m_diff; }

    // The leading columns' keys: "_nRow", and "_name" when rows are named.
    const std::vector<std::string>& LeadingKeys() const { return m_leadingKeys; }
    const std::vector<DiffColumn>& Columns() const { return m_columns; }
    // The report column of a new table's column, of an old table's column, of a matched column.
    const DiffColumn& OfNew(std::uint32_t newColumn) const { return m_columns[newColumn]; }
    const DiffColumn& OfOld(std::uint32_t oldColumn) const { return m_columns[m_reportOfOld[oldColumn]]; }
    const DiffColumn& OfMatch(std::uint32_t match) const { return OfNew(m_diff.matchedColumns[match].newColumn); }

    // Whether the catalogue was given: the formats then show a name for every row.
    bool Named() const { return m_named; }
    // A row's name from the catalogue, or nothing.
    std::optional<std::string_view> NewRowName(std::uint32_t row) const;
    std::optional<std::string_view> OldRowName(std::uint32_t row) const;

    // "3 columns added, 1 removed, 0 retyped; 100 rows added, 100 removed, 1,998 changed".
    std::string Summary() const;

    // The rows of the new table that were added or changed, merged in its order: `visit(row,
    // changed)` gets the added row's index, or the changed row.
    template <typename Visit>
    void VisitNewRows(Visit&& visit) const
    {
        const auto& added = m_diff.addedRows;
        const auto& changed = m_diff.changedRows;
        std::size_t a = 0;
        std::size_t c = 0;
        while (a < added.size() || c < changed.size()) {
            if (c == changed.size() || (a < added.size() && added[a] < changed[c].newRow)) {
                visit(added[a++], static_cast<const ChangedRow*>(nullptr));
            } else {
                const ChangedRow& row = changed[c++];
                visit(row.newRow, &row);
            }
        }
    }

private:
    const InputTable& m_oldInput;
    const InputTable& m_newInput;
    const TableDiff& m_diff;
    bool m_named;
    const RowNaming* m_oldNames;
    const RowNaming* m_newNames;
    std::vector<std::string> m_leadingKeys;
    std::vector<DiffColumn> m_columns;
    std::vector<std::uint32_t> m_reportOfOld;
};

// A number with a comma between each group of three digits: "1,998".
std::string GroupedNumber(std::uint64_t value);

// A cell's text as shown, in `buffer` for numbers.
inline std::string_view CellTextAt(const TableView& table, std::uint32_t row, std::uint32_t column,
                                   CellTextBuffer& buffer)
{
    return CellTextOf(table.Cell(row, column), buffer);
}
