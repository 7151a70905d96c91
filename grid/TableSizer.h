// Column widths and row heights fitted to a loaded table's contents. The results equal
// what the toolkit's own autosizing (with the sizes kept as minimums) gives, but come from
// one pass over the file's bytes: character advances are measured once per character, a
// cell is estimated only when its length could beat its column's widest, only each column's
// widest candidates are measured as whole texts, and only rows taller than a line of digits
// are remembered.
#pragma once

#include <memory>
#include <utility>
#include <vector>

class TableGrid;
class TableGridModel;

class TableSizer {
public:
    TableSizer(TableGrid& grid, TableGridModel& model);
    ~TableSizer();

    // Measures every cell's text (for columns and rows); needs no row names.
    void MeasureCells();
    // Sets each column's width and minimum (measuring the cells first if that was not done).
    void SizeColumns();
    // Sets each row's height and minimum, from the cells and the row labels.
    void SizeRows();

private:
    struct CellColumns;  // what the pass learned of each column's cells

    TableGrid& m_grid;
    TableGridModel& m_model;
    std::unique_ptr<CellColumns> m_columns;  // null until the cells are measured
    int m_lineHeight = 0;           // of a cell of digits, the least any row's cells need
    // (row, height of its tallest cell) for the rows whose cells need more, ascending.
    std::vector<std::pair<int, int>> m_tallRows;
};
