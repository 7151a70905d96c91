// Building the copied texts: one pass over the bounding rectangle of the selection, each cell's
// text looked at once and written into both forms, plain cells (most of them) without a copy.
#include "CellsAsText.h"

#include <algorithm>
#include <array>
#include <cstring>

#include <wx/grid.h>

#include "TableGridModel.h"
#include "Utf8.h"

namespace {

// Converts through the UTF-8 buffer and appends it with its stated length, so a NUL inside the
// text is copied too instead of ending it.
void AppendWxText(const wxString& text, std::string& out)
{
    const wxScopedCharBuffer utf8 = text.utf8_str();
    out.append(utf8.data(), utf8.length());
}

// Bytes that are not valid UTF-8 show as U+FFFD in the grid, and are copied so.
std::string_view Repaired(std::string_view bytes, std::string& scratch)
{
    // A valid text comes back as the very view it was given, with no copy. Otherwise it is decoded
    // one code point at a time into `scratch`, and the view returned then points into `scratch`,
    // which stays valid only until the caller reuses it.
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    if (IsValidUtf8(data, bytes.size()))
        return bytes;
    scratch.clear();
    for (std::size_t i = 0; i < bytes.size();)
        AppendUtf8(NextCodePoint(data, bytes.size(), i), scratch);
    return scratch;
}

// What a character needs in each form: quoting of the whole cell in the text, escaping in HTML.
// And whether it is outside ASCII, when the text must be checked for bytes that are not UTF-8.
enum : unsigned char { kQuoteCell = 1, kEscapeHtml = 2, kNotAscii = 4 };

// One flag set per byte value. A tab needs quoting but nothing in HTML; a line break or a double
// quote needs both; '&', '<' and '>' need HTML escaping only; every byte from 0x80 up is marked as
// outside ASCII.
constexpr std::array<unsigned char, 256> MakeSpecial()
{
    std::array<unsigned char, 256> table{};
    for (int c = 0x80; c < 0x100; ++c)
        table[c] = kNotAscii;
    table['\t'] = kQuoteCell;
    table['\n'] = kQuoteCell | kEscapeHtml;
    table['\r'] = kQuoteCell | kEscapeHtml;
    table['"'] = kQuoteCell | kEscapeHtml;
    table['&'] = kEscapeHtml;
    table['<'] = kEscapeHtml;
    table['>'] = kEscapeHtml;
    return table;
}

constexpr std::array<unsigned char, 256> kSpecial = MakeSpecial();

// The flags of all bytes ORed together, so one pass decides each form. For example, "a<b\n" gives
// kEscapeHtml | kQuoteCell.
unsigned char NeedsOf(std::string_view cell)
{
    unsigned char needs = 0;
    for (const char c : cell)
        needs |= kSpecial[static_cast<unsigned char>(c)];
    return needs;
}

// Which columns of the rectangle a row has selected, when several blocks make it up.
class RowCoverage {
public:
    // With a single block the whole rectangle is selected, so no per-column flags are kept.
    // Otherwise there is one flag per column of the bounds.
    RowCoverage(const std::vector<CellBlock>& blocks, const CellBlock& bounds)
        : m_blocks(blocks), m_bounds(bounds), m_whole(blocks.size() == 1),
          m_covered(m_whole ? 0 : static_cast<std::size_t>(bounds.right - bounds.left + 1))
    {
    }

    void StartRow(int row)
    {
        if (m_whole)
            return;
        // Flags are cleared and then set again for each row, from every block that spans it. For
        // example, with bounds over columns 2 to 6 and blocks over columns 2–3 and 5–6, the flags
        // are 1,1,0,1,1, so column 4 is not covered.
        std::fill(m_covered.begin(), m_covered.end(), false);
        for (const CellBlock& block : m_blocks) {
            if (row < block.top || row > block.bottom)
                continue;
            std::fill(m_covered.begin() + (block.left - m_bounds.left), m_covered.begin() + (block.right - m_bounds.left + 1),
                      true);
        }
    }

    // `col` must lie within the bounds' columns.
    bool Covers(int col) const { return m_whole || m_covered[static_cast<std::size_t>(col - m_bounds.left)]; }

private:
    const std::vector<CellBlock>& m_blocks;
    CellBlock m_bounds;
    bool m_whole;
    std::vector<bool> m_covered;
};

// `blocks` must not be empty, because `front()` seeds the bounds; every caller checks this first.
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

// Appends one cell in both forms: its text after a tab, and in HTML between the cell tags that
// the caller opened and closes.
void AppendBoth(std::string_view cell, bool firstInRow, CopiedCells& out, std::string& scratch)
{
    // Every cell after the first of its row is preceded by a tab, in the text form only.
    if (!firstInRow)
        out.text += '\t';
    unsigned char needs = NeedsOf(cell);
    // Only a text with a byte outside ASCII can be invalid UTF-8. After repair, its needs are
    // taken again from the repaired text.
    if (needs & kNotAscii) {
        cell = Repaired(cell, scratch);
        needs = NeedsOf(cell);
    }
    if (needs & kQuoteCell)
        AppendTabSeparatedCell(cell, out.text);
    else
        out.text += cell;
    if (needs & kEscapeHtml)
        AppendHtmlCell(cell, out.html);
    else
        out.html += cell;
}

// A row of labels or cells: "<tr><th>", then each cell with the tags between them.
class HtmlRow {
public:
    HtmlRow(std::string& html, bool labels) : m_html(html), m_labels(labels) {}
    // `m_labels` records whether the last opened tag was `<th>`, so the tag that closes it
    // matches. With labels, a row opens "<tr><th>", its first cell adds "</th><td>", the next
    // "</td><td>", and End writes "</td></tr>".
    void Next(bool firstCell, bool label)
    {
        if (firstCell)
            m_html += label ? "<tr><th>" : "<tr><td>";
        else if (m_labels)
            m_html += label ? "</th><th>" : "</th><td>";
        else
            m_html += "</td><td>";
        m_labels = label;
    }
    void End() { m_html += m_labels ? "</th></tr>\n" : "</td></tr>\n"; }

private:
    std::string& m_html;
    bool m_labels;
};

}  // namespace

// The row's cells are gathered in one visit. After that, each column of the row is read from this
// list instead of visiting the row again.
void ModelCellTexts::StartRow(int row)
{
    m_row = row;
    m_cells.clear();
    m_model.Table().VisitRow(static_cast<std::size_t>(row),
                             [this](std::size_t, const CellBytes& cell) { m_cells.push_back(cell); });
}

// An edit comes before the stored value. Column 0 is the row id, and column `col` is stored cell
// `col - 1`. The returned view points into `scratch` or `m_buffer`, so it is good only until the
// next call.
std::string_view ModelCellTexts::CellText(int row, int col, std::string& scratch)
{
    if (const wxString* edit = m_model.EditOf(row, col)) {
        scratch.clear();
        AppendWxText(*edit, scratch);
        return scratch;
    }
    if (col == 0)
        return RowIdTextOf(m_model.Table().RowId(static_cast<std::size_t>(row)), m_buffer);
    if (row != m_row)
        StartRow(row);
    return CellTextOf(m_cells[static_cast<std::size_t>(col - 1)], m_buffer);
}

void ModelCellTexts::AppendRowLabel(int row, std::string& out)
{
    // A named row shows its name; any other row shows its number counted from 1, so row 0 shows
    // "1".
    if (m_model.IsRowNamed(row))
        out += m_model.RowName(row);
    else
        out += std::to_string(row + 1);
}

void ModelCellTexts::AppendColumnLabel(int col, std::string& out)
{
    AppendWxText(m_grid.GetColLabelValue(col), out);
}

// Every cell is read as the grid shows it, converted to UTF-8 into `scratch`.
std::string_view GridCellTexts::CellText(int row, int col, std::string& scratch)
{
    scratch.clear();
    AppendWxText(m_grid.GetCellValue(row, col), scratch);
    return scratch;
}

void GridCellTexts::AppendRowLabel(int row, std::string& out)
{
    AppendWxText(m_grid.GetRowLabelValue(row), out);
}

void GridCellTexts::AppendColumnLabel(int col, std::string& out)
{
    AppendWxText(m_grid.GetColLabelValue(col), out);
}

void AppendTabSeparatedCell(std::string_view cell, std::string& out)
{
    // A cell with no tab, line break or double quote is copied as it is.
    if (!(NeedsOf(cell) & kQuoteCell)) {
        out += cell;
        return;
    }
    // The whole cell is quoted and each inner quote doubled. For example, a"b<tab>c becomes
    // "a""b<tab>c".
    out += '"';
    for (const char c : cell) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

void AppendHtmlCell(std::string_view cell, std::string& out)
{
    // Runs of plain bytes are appended in one piece between replacements. A carriage return is
    // dropped and a line feed becomes "<br>", so CR LF gives a single line break.
    std::size_t plainFrom = 0;
    for (std::size_t i = 0; i < cell.size(); ++i) {
        const char* replacement = nullptr;
        switch (cell[i]) {
        case '&': replacement = "&amp;"; break;
        case '<': replacement = "&lt;"; break;
        case '>': replacement = "&gt;"; break;
        case '"': replacement = "&quot;"; break;
        case '\r': replacement = ""; break;
        case '\n': replacement = "<br>"; break;
        default: continue;
        }
        out.append(cell.substr(plainFrom, i - plainFrom));
        out += replacement;
        plainFrom = i + 1;
    }
    out.append(cell.substr(plainFrom));
}

namespace {

// Writes the rows of the bounding rectangle into both forms.
class CopyWriter {
public:
    // `m_bounds` is declared before `m_coverage`, so it is already set when `m_coverage` is built
    // from it; reordering these members would break that.
    CopyWriter(const std::vector<CellBlock>& blocks, CellTextSource& source, bool withLabels)
        : m_bounds(BoundsOf(blocks)), m_coverage(blocks, m_bounds), m_source(source), m_withLabels(withLabels)
    {
        // Spaces and line breaks inside a cell are kept, as the grid shows them.
        m_out.html = "<html><head><meta charset=\"utf-8\"></head><body><table style=\"white-space:pre-wrap\">\n";
    }

    // `m_out` is moved out, so Write is meant for one call per writer.
    CopiedCells Write()
    {
        if (m_withLabels)
            LabelRow();
        for (int row = m_bounds.top; row <= m_bounds.bottom; ++row)
            CellRow(row);
        m_out.html += "</table></body></html>\n";
        return std::move(m_out);
    }

private:
    // The corner stays empty; then the column labels.
    void LabelRow()
    {
        HtmlRow html(m_out.html, true);
        html.Next(true, true);
        for (int col = m_bounds.left; col <= m_bounds.right; ++col) {
            m_label.clear();
            m_source.AppendColumnLabel(col, m_label);
            html.Next(false, true);
            AppendBoth(m_label, false, m_out, m_repaired);
        }
        html.End();
    }

    void CellRow(int row)
    {
        // After the first row, room for as many more like it: growing by doubling would copy
        // hundreds of megabytes again and again.
        if (row == m_bounds.top + 1) {
            // For example, if the first row (with any label row) took 1,000 bytes of text and the
            // bounds hold 500 rows, 500,500 bytes are reserved.
            const std::size_t rows = static_cast<std::size_t>(m_bounds.bottom - m_bounds.top) + 1;
            m_out.text.reserve(m_out.text.size() * rows + rows);
            m_out.html.reserve(m_out.html.size() * rows + rows);
        }
        // Rows are separated by line breaks, and nothing follows the last row. With labels, the
        // label row comes before the first cell row, so that row also gets a line break.
        if (row > m_bounds.top || m_withLabels)
            m_out.text += '\n';
        m_coverage.StartRow(row);
        m_source.StartRow(row);
        HtmlRow html(m_out.html, m_withLabels);
        if (m_withLabels) {
            m_label.clear();
            m_source.AppendRowLabel(row, m_label);
            html.Next(true, true);
            AppendBoth(m_label, true, m_out, m_repaired);
        }
        for (int col = m_bounds.left; col <= m_bounds.right; ++col) {
            const bool first = col == m_bounds.left && !m_withLabels;
            html.Next(first, false);
            // An uncovered cell inside the rectangle comes out empty but keeps its separator, so
            // the columns still line up.
            const std::string_view cell = m_coverage.Covers(col) ? m_source.CellText(row, col, m_scratch) : std::string_view();
            AppendBoth(cell, first, m_out, m_repaired);
        }
        html.End();
    }

    CellBlock m_bounds;
    RowCoverage m_coverage;
    CellTextSource& m_source;
    bool m_withLabels;
    CopiedCells m_out;
    std::string m_label;
    std::string m_scratch;
    std::string m_repaired;
};

}  // namespace

CopiedCells CellsAsText(const std::vector<CellBlock>& blocks, CellTextSource& source, bool withLabels)
{
    // No blocks give both forms empty, without even the HTML frame.
    if (blocks.empty())
        return CopiedCells();
    return CopyWriter(blocks, source, withLabels).Write();
}

std::uint64_t EstimatedCopySize(const TableGridModel& model, const std::vector<CellBlock>& blocks)
{
    if (blocks.empty())
        return 0;
    const CellBlock bounds = BoundsOf(blocks);
    const TableView& table = model.Table();
    const std::uint64_t rows = static_cast<std::uint64_t>(bounds.bottom - bounds.top) + 1;
    const std::uint64_t cols = static_cast<std::uint64_t>(bounds.right - bounds.left) + 1;
    // Each cell's tags and separators, and its share of an average row's bytes.
    constexpr std::uint64_t kCellMarkup = 10;
    double rowBytes = 0;
    // The average row size is the span from the first row's offset to the last row's offset,
    // divided by the gaps between them; with fewer than two rows it is 0. For example, take 1,000
    // selected rows, 3 of 6 columns (row id included) and 120 bytes per row: 128 + 30,000 + 60,000
    // = 90,128.
    if (table.RowCount() > 1)
        rowBytes = static_cast<double>(table.RowOffset(table.RowCount() - 1) - table.RowOffset(0)) /
                   static_cast<double>(table.RowCount() - 1);
    const double share = static_cast<double>(cols) / static_cast<double>(table.ColumnCount() + 1);
    constexpr std::uint64_t kHeadAndTail = 128;
    return kHeadAndTail + rows * cols * kCellMarkup + static_cast<std::uint64_t>(static_cast<double>(rows) * rowBytes * share);
}

std::vector<CellBlock> BlocksToCopy(wxGrid& grid)
{
    std::vector<CellBlock> blocks;
    if (grid.GetNumberRows() == 0 || grid.GetNumberCols() == 0)
        return blocks;
    // Each block is canonicalized so that top ≤ bottom and left ≤ right, which BoundsOf and
    // RowCoverage rely on.
    for (const wxGridBlockCoords& block : grid.GetSelectedBlocks()) {
        const wxGridBlockCoords canonical = block.Canonicalize();
        blocks.push_back(CellBlock{canonical.GetTopRow(), canonical.GetLeftCol(), canonical.GetBottomRow(),
                                   canonical.GetRightCol()});
    }
    // With nothing selected, the cursor's cell alone is copied; without a cursor, nothing is.
    if (blocks.empty() && grid.GetGridCursorRow() >= 0 && grid.GetGridCursorCol() >= 0)
        blocks.push_back(CellBlock{grid.GetGridCursorRow(), grid.GetGridCursorCol(), grid.GetGridCursorRow(),
                                   grid.GetGridCursorCol()});
    return blocks;
}
