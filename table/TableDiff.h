// What changed between two versions of a table. Columns are matched by label and rows by id,
// the k-th repeat of a label or id in the old table with its k-th repeat in the new one. Only
// indices are kept: a cell's texts are made from the tables' bytes when they are written out,
// so a diff of millions of cells costs little more than the changes it holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "CellText.h"
#include "TableDecoder.h"

// A column found in both tables.
struct ColumnMatch {
    std::uint32_t oldColumn;
    std::uint32_t newColumn;
};

// A row found in both tables with at least one cell whose shown text differs.
struct ChangedRow {
    std::uint32_t oldRow;
    std::uint32_t newRow;
    std::uint32_t firstCell;  // into TableDiff::changedCells
    std::uint32_t cellCount;
};

// A run of indices into TableDiff::matchedColumns.
struct ColumnMatchRange {
    const std::uint32_t* first;
    const std::uint32_t* last;
    const std::uint32_t* begin() const { return first; }
    const std::uint32_t* end() const { return last; }
    std::size_t size() const { return static_cast<std::size_t>(last - first); }
};

struct TableDiff {
    std::vector<ColumnMatch> matchedColumns;    // in the new table's order
    std::vector<std::uint32_t> addedColumns;    // new table's columns, in its order
    std::vector<std::uint32_t> removedColumns;  // old table's columns, in its order
    std::vector<std::uint32_t> retypedColumns;  // into matchedColumns: the type code differs
    std::vector<std::uint32_t> addedRows;       // new table's rows, in its order
    std::vector<std::uint32_t> removedRows;     // old table's rows, in its order
    std::vector<ChangedRow> changedRows;        // in the new table's order
    std::vector<std::uint32_t> changedCells;    // into matchedColumns, each row's in the new order

    // The matched columns whose cell in `row` changed.
    ColumnMatchRange CellsOf(const ChangedRow& row) const
    {
        const std::uint32_t* first = changedCells.data() + row.firstCell;
        return {first, first + row.cellCount};
    }

    bool ColumnsDiffer() const { return !addedColumns.empty() || !removedColumns.empty() || !retypedColumns.empty(); }
    bool RowsDiffer() const { return !addedRows.empty() || !removedRows.empty() || !changedRows.empty(); }
    bool Differs() const { return ColumnsDiffer() || RowsDiffer(); }
};

// Compares every cell of each row found in both tables, in columns found in both, by the text
// it shows (CellTextOf): a real's bits may differ where its text does not, and a retyped
// column's cells are compared across types. `progress` gets the whole per cent of the new
// table's rows compared, each time it changes.
TableDiff DiffTables(const TableView& oldTable, const TableView& newTable, const RowProgress& progress = {});

// The texts of a changed cell, made in the caller's buffers.
struct CellChangeText {
    std::string_view oldText;
    std::string_view newText;
};
CellChangeText ChangedCellText(const TableView& oldTable, const TableView& newTable, const ChangedRow& row,
                               const ColumnMatch& column, CellTextBuffer& oldBuffer, CellTextBuffer& newBuffer);
