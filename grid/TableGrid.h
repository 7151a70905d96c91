// The grid the main window shows tables in: a wxGrid that can also set the sizes of all its
// rows or columns in one pass (one by one, the toolkit's cost grows with the square of their
// number). Sizes below the toolkit's minimal acceptable size are ignored, as it ignores them.
#pragma once

#include <utility>
#include <vector>

#include <wx/grid.h>

#include "GridExtent.h"

class TableGrid : public wxGrid {
public:
    using wxGrid::wxGrid;

    // Every row gets the common height except those listed, each height also the row's
    // minimum, all limited so that the grid can scroll to every row (GridExtent.h). Only the
    // rows that differ from the common height take memory of their own.
    void SetRowHeights(const ExtentSizes& heights);
    // Column `col` gets `widths[col]`, also as its minimum.
    void SetColumnWidths(const std::vector<int>& widths);

    // Drop the sizes and minimal sizes of the last table: the toolkit keeps minimums by index
    // even after its rows and columns are gone, and they would bind the next table; its arrays
    // of sizes keep their memory until told.
    void ForgetMinimalSizes();

    // A column label's text is drawn within the part of its column on screen, so that the label
    // of a column wider than the window stays in view (ColumnLabelDrawing.cpp).
    void DrawColLabel(wxDC& dc, int col) override;
    // A row label of very many lines draws only the lines in view (RowLabelDrawing.cpp).
    void DrawRowLabel(wxDC& dc, int row) override;
    void ScrollWindow(int dx, int dy, const wxRect* rect) override;
    // Where column `col`'s label text is drawn, in the label window's unscrolled coordinates.
    wxRect ColumnLabelTextRect(int col) const;
};
