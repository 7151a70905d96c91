// Row labels drawn as the toolkit draws them, except that a label of very many lines (a
// catalogue text can hold a million) draws only the lines in view.
#include "TableGrid.h"

#include <wx/dc.h>

#include "ManyLineText.h"

void TableGrid::DrawRowLabel(wxDC& dc, int row)
{
    if (GetRowHeight(row) <= 0 || GetRowLabelSize() <= 0)
        return;
    const wxString label = GetRowLabelValue(row);
    if (!IsManyLineText(label)) {
        wxGrid::DrawRowLabel(dc, row);
        return;
    }
    // The border leaves the rectangle the text goes in, as it does for the toolkit.
    wxRect rect(0, GetRowTop(row), GetRowLabelSize(), GetRowHeight(row));
    wxGridCellAttrProvider* const provider = GetTable() ? GetTable()->GetAttrProvider() : nullptr;
    static const wxGridRowHeaderRendererDefault plain;
    const wxGridRowHeaderRenderer& renderer = provider ? provider->GetRowHeaderRenderer(row) : plain;
    renderer.DrawBorder(*this, dc, rect);
    int hAlign = wxALIGN_CENTRE;
    int vAlign = wxALIGN_CENTRE;
    GetRowLabelAlignment(&hAlign, &vAlign);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(GetLabelTextColour());
    dc.SetFont(GetLabelFont());
    const wxRect visible(wxPoint(0, CalcUnscrolledPosition(wxPoint(0, 0)).y), GetGridRowLabelWindow()->GetClientSize());
    DrawManyLineText(dc, label, rect, visible, hAlign, vAlign);
}
