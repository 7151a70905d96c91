// Cells of the grid as a spreadsheet reads them back: tab-separated text and an HTML table,
// both UTF-8, built straight from the file's bytes so that copying a whole table stays fast.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "CellText.h"

class TableGridModel;
class wxGrid;

// A rectangle of cells, both corners included.
struct CellBlock {
    int top;
    int left;
    int bottom;
    int right;
};

// The shown texts of cells and labels, appended to `out` as UTF-8.
class CellTextSource {
public:
    virtual ~CellTextSource() = default;
    // Called before the cells of `row` are asked for, left to right.
    virtual void StartRow(int /*row*/) {}
    // The cell's text: a view of the stored bytes where they are what the grid shows, else of
    // `scratch`. Valid until the next call.
    virtual std::string_view CellText(int row, int col, std::string& scratch) = 0;
    virtual void AppendRowLabel(int row, std::string& out) = 0;
    virtual void AppendColumnLabel(int col, std::string& out) = 0;
};

// A loaded table: cells from the model's bytes and edits, labels from the grid.
class ModelCellTexts : public CellTextSource {
public:
    ModelCellTexts(const TableGridModel& model, wxGrid& grid) : m_model(model), m_grid(grid) {}
    void StartRow(int row) override;
    std::string_view CellText(int row, int col, std::string& scratch) override;
    void AppendRowLabel(int row, std::string& out) override;
    void AppendColumnLabel(int col, std::string& out) override;

private:
    const TableGridModel& m_model;
    wxGrid& m_grid;
    // The current row's cells, found in one walk: finding each on its own walks the row from
    // its start past every text before it.
    int m_row = -1;
    std::vector<CellBytes> m_cells;
    CellTextBuffer m_buffer;
};

// Any grid, through its own values (before a table is loaded).
class GridCellTexts : public CellTextSource {
public:
    explicit GridCellTexts(wxGrid& grid) : m_grid(grid) {}
    std::string_view CellText(int row, int col, std::string& scratch) override;
    void AppendRowLabel(int row, std::string& out) override;
    void AppendColumnLabel(int col, std::string& out) override;

private:
    wxGrid& m_grid;
};

struct CopiedCells {
    std::string text;  // rows separated by line feeds, cells by tabs, without a final line feed
    std::string html;  // one <table>
};

// The bounding rectangle of `blocks`, cells outside every block left empty; with labels, the
// column labels come first and each row starts with its label. Nothing for no blocks.
CopiedCells CellsAsText(const std::vector<CellBlock>& blocks, CellTextSource& source, bool withLabels);

// A cell's text as one spreadsheet cell: quoted, with its quotes doubled, when it holds a tab,
// a line break or a quote.
void AppendTabSeparatedCell(std::string_view cell, std::string& out);
// A cell's text inside an HTML element: markup escaped, line feeds as <br>.
void AppendHtmlCell(std::string_view cell, std::string& out);

// The most bytes either copied form may take: the X clipboard counts them in a C int.
constexpr std::uint64_t kMaxCopiedBytes = 0x7FFFFFFEu;
// About how many bytes the larger (HTML) form of the cells in `blocks`' bounding rectangle takes,
// from the table's average row: enough to refuse a copy too big for the clipboard before
// building it.
std::uint64_t EstimatedCopySize(const TableGridModel& model, const std::vector<CellBlock>& blocks);

// The grid's selection as blocks (the toolkit's lists of selected rows and cells cost the square
// of the row count), or the cursor's cell when nothing is selected; nothing in an empty grid.
std::vector<CellBlock> BlocksToCopy(wxGrid& grid);
