// Building the copied texts: one pass over the bounding rectangle of the selection, each cell's
// text made once into a scratch buffer and then written into both forms.
#include "CellsAsText.h"

#include <algorithm>
#include <cstring>

#include <wx/grid.h>

#include "CellText.h"
#include "TableGridModel.h"
#include "Utf8.h"

namespace {

void AppendWxText(const wxString& text, std::string& out)
{
    const wxScopedCharBuffer utf8 = text.utf8_str();
    out.append(utf8.data(), utf8.length());
}

// Bytes that are not valid UTF-8 show as U+FFFD in the grid, and are copied so.
void AppendShownUtf8(std::string_view bytes, std::string& out)
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    if (IsValidUtf8(data, bytes.size())) {
        out.append(bytes);
        return;
    }
    for (std::size_t i = 0; i < bytes.size();)
        AppendUtf8(NextCodePoint(data, bytes.size(), i), out);
}

// Which columns of the rectangle a row has selected, when several blocks make it up.
class RowCoverage {
public:
    RowCoverage(const std::vector<CellBlock>& blocks, const CellBlock& bounds)
        : m_blocks(blocks), m_bounds(bounds), m_whole(blocks.size() == 1),
          m_covered(m_whole ? 0 : static_cast<std::size_t>(bounds.right - bounds.left + 1))
    {
    }

    void StartRow(int row)
    {
        if (m_whole)
            return;
        std::fill(m_covered.begin(), m_covered.end(), false);
        for (const CellBlock& block : m_blocks) {
            if (row < block.top || row > block.bottom)
                continue;
            std::fill(m_covered.begin() + (block.left - m_bounds.left), m_covered.begin() + (block.right - m_bounds.left + 1),
                      true);
        }
    }

    bool Covers(int col) const { return m_whole || m_covered[static_cast<std::size_t>(col - m_bounds.left)]; }

private:
    const std::vector<CellBlock>& m_blocks;
    CellBlock m_bounds;
    bool m_whole;
    std::vector<bool> m_covered;
};

CellBlock BoundsOf(const std::vector<CellBlock>& blocks)
{
    CellBlock bounds = blocks.front();
    for (const CellBlock& block : blocks) {
        bounds.top = std::min(bounds.top, block.top);
        bounds.left = std::min(bounds.left, block.left);
        bounds.bottom = std::max(bounds.bottom, block.bottom);
        bounds.right = std::max(bounds.right, block.right);
    }
    return bounds;
}

// Appends one cell in both forms; `tag` is "td" or "th".
void AppendBoth(const std::string& cell, bool firstInRow, const char* tag, CopiedCells& out)
{
    if (!firstInRow)
        out.text += '\t';
    AppendTabSeparatedCell(cell, out.text);
    out.html += '<';
    out.html += tag;
    out.html += '>';
    AppendHtmlCell(cell, out.html);
    out.html += "</";
    out.html += tag;
    out.html += '>';
}

}  // namespace

void ModelCellTexts::AppendCell(int row, int col, std::string& out)
{
    if (const wxString* edit = m_model.EditOf(row, col)) {
        AppendWxText(*edit, out);
        return;
    }
    CellTextBuffer buffer;
    const TableView& table = m_model.Table();
    if (col == 0)
        out.append(RowIdTextOf(table.RowId(static_cast<std::size_t>(row)), buffer));
    else
        AppendShownUtf8(CellTextOf(table.Cell(static_cast<std::size_t>(row), static_cast<std::size_t>(col - 1)), buffer), out);
}

void ModelCellTexts::AppendRowLabel(int row, std::string& out)
{
    if (m_model.IsRowNamed(row))
        AppendShownUtf8(m_model.RowName(row), out);
    else
        out += std::to_string(row + 1);
}

void ModelCellTexts::AppendColumnLabel(int col, std::string& out)
{
    AppendWxText(m_grid.GetColLabelValue(col), out);
}

void GridCellTexts::AppendCell(int row, int col, std::string& out)
{
    AppendWxText(m_grid.GetCellValue(row, col), out);
}

void GridCellTexts::AppendRowLabel(int row, std::string& out)
{
    AppendWxText(m_grid.GetRowLabelValue(row), out);
}

void GridCellTexts::AppendColumnLabel(int col, std::string& out)
{
    AppendWxText(m_grid.GetColLabelValue(col), out);
}

void AppendTabSeparatedCell(const std::string& cell, std::string& out)
{
    if (cell.find_first_of("\t\n\r\"") == std::string::npos) {
        out += cell;
        return;
    }
    out += '"';
    for (const char c : cell) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

void AppendHtmlCell(const std::string& cell, std::string& out)
{
    for (const char c : cell) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\r': break;
        case '\n': out += "<br>"; break;
        default: out += c;
        }
    }
}

CopiedCells CellsAsText(const std::vector<CellBlock>& blocks, CellTextSource& source, bool withLabels)
{
    CopiedCells out;
    if (blocks.empty())
        return out;
    const CellBlock bounds = BoundsOf(blocks);
    // Spaces and line breaks inside a cell are kept, as the grid shows them.
    out.html = "<html><head><meta charset=\"utf-8\"></head><body><table style=\"white-space:pre-wrap\">\n";
    std::string cell;
    if (withLabels) {
        out.html += "<tr>";
        AppendBoth(std::string(), true, "th", out);
        for (int col = bounds.left; col <= bounds.right; ++col) {
            cell.clear();
            source.AppendColumnLabel(col, cell);
            AppendBoth(cell, false, "th", out);
        }
        out.html += "</tr>\n";
    }
    RowCoverage coverage(blocks, bounds);
    for (int row = bounds.top; row <= bounds.bottom; ++row) {
        if (row > bounds.top || withLabels)
            out.text += '\n';
        out.html += "<tr>";
        coverage.StartRow(row);
        if (withLabels) {
            cell.clear();
            source.AppendRowLabel(row, cell);
            AppendBoth(cell, true, "th", out);
        }
        for (int col = bounds.left; col <= bounds.right; ++col) {
            cell.clear();
            if (coverage.Covers(col))
                source.AppendCell(row, col, cell);
            AppendBoth(cell, col == bounds.left && !withLabels, "td", out);
        }
        out.html += "</tr>\n";
    }
    out.html += "</table></body></html>\n";
    return out;
}

std::vector<CellBlock> BlocksToCopy(wxGrid& grid)
{
    std::vector<CellBlock> blocks;
    if (grid.GetNumberRows() == 0 || grid.GetNumberCols() == 0)
        return blocks;
    for (const wxGridBlockCoords& block : grid.GetSelectedBlocks()) {
        const wxGridBlockCoords canonical = block.Canonicalize();
        blocks.push_back(CellBlock{canonical.GetTopRow(), canonical.GetLeftCol(), canonical.GetBottomRow(),
                                   canonical.GetRightCol()});
    }
    if (blocks.empty() && grid.GetGridCursorRow() >= 0 && grid.GetGridCursorCol() >= 0)
        blocks.push_back(CellBlock{grid.GetGridCursorRow(), grid.GetGridCursorCol(), grid.GetGridCursorRow(),
                                   grid.GetGridCursorCol()});
    return blocks;
}
