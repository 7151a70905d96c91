// Text cells drawn in time bounded by what shows, however many lines they hold.
#include "CellRenderer.h"

#include "ManyLineText.h"

namespace {

// The part of the grid's cell area on screen, in the grid's unscrolled coordinates.
wxRect VisibleCells(const wxGrid& grid)
{
    const wxWindow* window = grid.GetGridWindow();
    return wxRect(grid.CalcUnscrolledPosition(wxPoint(0, 0)), window->GetClientSize());
}

}  // namespace

void BoundedTextRenderer::Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rectCell, int row,
                               int col, bool isSelected)
{
    const wxString text = grid.GetCellValue(row, col);
    if (!IsManyLineText(text)) {
        wxGridCellStringRenderer::Draw(grid, attr, dc, rectCell, row, col, isSelected);
        return;
    }
    // Such a text never overflows into its neighbours: its own cell is drawn, as tall as it is.
    wxGridCellRenderer::Draw(grid, attr, dc, rectCell, row, col, isSelected);
    SetTextColoursAndFont(grid, attr, dc, isSelected);
    int hAlign = wxALIGN_LEFT;
    int vAlign = wxALIGN_TOP;
    attr.GetAlignment(&hAlign, &vAlign);
    wxRect rect = rectCell;
    rect.Inflate(-1);
    DrawManyLineText(dc, text, rect, VisibleCells(grid), hAlign, vAlign);
}

wxSize BoundedTextRenderer::GetBestSize(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, int row, int col)
{
    const wxString text = grid.GetCellValue(row, col);
    if (!IsManyLineText(text))
        return wxGridCellStringRenderer::GetBestSize(grid, attr, dc, row, col);
    dc.SetFont(attr.GetFont());
    return RoughManyLineSize(dc, text);
}

void UseBoundedTextRenderer(wxGrid& grid)
{
    grid.RegisterDataType(wxGRID_VALUE_STRING, new BoundedTextRenderer, new wxGridCellTextEditor);
}
