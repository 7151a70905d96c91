// Bulk sizing of rows and columns for the table grid.
#include "TableGrid.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <new>

namespace {

// A fresh map in place of `map`, with room for `entries` without growing: the toolkit's maps
// keep their slots when cleared, and rehash all they hold each time they grow.
template <typename Map>
void RenewEmpty(Map& map, std::size_t entries = 0)
{
    std::destroy_at(&map);
    ::new (static_cast<void*>(&map)) Map(std::max<std::size_t>(10, entries + entries / 4 + 1));
}

// Where each row ends (or each column), adding up the sizes in display order; the sizes were
// fitted within kLargestExtent, so the sum cannot overflow.
template <typename IndexAt>
void AddUpEnds(const wxArrayInt& sizes, wxArrayInt& ends, int count, IndexAt indexAt)
{
    std::int64_t end = 0;
    for (int pos = 0; pos < count; ++pos) {
        const int index = indexAt(pos);
        end += sizes[index];
        ends[index] = static_cast<int>(std::min<std::int64_t>(end, std::numeric_limits<int>::max()));
    }
}

}  // namespace

void TableGrid::SetRowHeights(const ExtentSizes& heights)
{
    const ExtentSizes fitted = FitExtent(heights);
    // The rows of the common height take it as their minimum from the grid's smallest
    // acceptable height, so that no row needs an entry of its own for it.
    RenewEmpty(m_rowMinHeights, fitted.others.size());
    SetRowMinimalAcceptableHeight(fitted.common);
    SetDefaultRowSize(fitted.common, true);
    if (fitted.others.empty())
        return;
    // Not InitRowHeights(): it appends the ends one by one, and they are added up below anyway.
    m_rowHeights.assign(static_cast<std::size_t>(m_numRows), fitted.common);
    m_rowBottoms.assign(static_cast<std::size_t>(m_numRows), 0);
    for (const auto& [row, height] : fitted.others) {
        if (row < 0 || row >= m_numRows)
            continue;
        m_rowHeights[row] = height;
        m_rowMinHeights[row] = height;
    }
    AddUpEnds(m_rowHeights, m_rowBottoms, m_numRows, [this](int pos) { return GetRowAt(pos); });
    InvalidateBestSize();
    CalcDimensions();
}

void TableGrid::SetColumnWidths(const std::vector<int>& widths)
{
    ExtentSizes wanted;
    wanted.count = std::min(m_numCols, static_cast<int>(widths.size()));
    for (int col = 0; col < wanted.count; ++col) {
        // The toolkit ignores sizes below its smallest acceptable one, as it does here.
        if (widths[col] >= GetColMinimalAcceptableWidth())
            wanted.others.emplace_back(col, widths[col]);
    }
    wanted.common = GetDefaultColSize();
    // A column is as wide as its widest text: only when they cannot all be scrolled to are
    // the columns narrowed.
    const ExtentSizes fitted = FitExtent(wanted, std::numeric_limits<int>::max());
    InitColWidths();
    // As SetColMinimalWidth() keeps a minimum, into a map made with room for all of them.
    const int acceptable = GetColMinimalAcceptableWidth();
    RenewEmpty(m_colMinWidths, fitted.others.empty() ? static_cast<std::size_t>(m_numCols) : wanted.others.size());
    const auto keepMinimum = [&](int col, int width) {
        if (width > acceptable)
            m_colMinWidths[col] = width;
    };
    if (fitted.others.empty() && fitted.common != wanted.common) {
        for (int col = 0; col < m_numCols; ++col) {
            m_colWidths[col] = fitted.common;
            keepMinimum(col, fitted.common);
        }
    }
    for (const auto& [col, width] : fitted.others) {
        m_colWidths[col] = width;
        keepMinimum(col, width);
    }
    // A column exactly as wide as the default is left at the common size, but its width is
    // still its minimum, as the toolkit's autosizing makes it.
    if (fitted.common == wanted.common) {
        for (const auto& [col, width] : wanted.others) {
            if (width == wanted.common)
                keepMinimum(col, width);
        }
    }
    AddUpEnds(m_colWidths, m_colRights, m_numCols, [this](int pos) { return GetColAt(pos); });
    InvalidateBestSize();
    CalcDimensions();
}

void TableGrid::ForgetMinimalSizes()
{
    // The toolkit's hash maps keep their slots when cleared (megabytes after millions of rows):
    // fresh ones give them back.
    RenewEmpty(m_colMinWidths);
    RenewEmpty(m_rowMinHeights);
    SetRowMinimalAcceptableHeight(WXGRID_MIN_ROW_HEIGHT);
    // With the standard containers, Clear() keeps an array's memory (eight bytes a row for a
    // table of millions of rows, held until the next table needs as many): Shrink() gives it back.
    if (m_numRows == 0) {
        m_rowHeights.Clear();
        m_rowHeights.Shrink();
        m_rowBottoms.Clear();
        m_rowBottoms.Shrink();
    }
    if (m_numCols == 0) {
        m_colWidths.Clear();
        m_colWidths.Shrink();
        m_colRights.Clear();
        m_colRights.Shrink();
    }
}
