// The renderer of text cells: the toolkit's, except that a text of very many lines is drawn
// line by line where it can be seen instead of being split and measured whole on every paint.
#pragma once

#include <wx/grid.h>

class BoundedTextRenderer : public wxGridCellStringRenderer {
public:
    void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
              bool isSelected) override;
    wxSize GetBestSize(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, int row, int col) override;
    wxGridCellRenderer* Clone() const override { return new BoundedTextRenderer(*this); }
};

// Text cells of `grid` are drawn by a BoundedTextRenderer from now on.
void UseBoundedTextRenderer(wxGrid& grid);
