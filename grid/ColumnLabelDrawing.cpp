// Column labels drawn as the toolkit draws native ones (a header button, the text centred on
// it), except that the text is centred on the part of the column that is on screen: a column
// wider than the window keeps its label readable while any of it shows.
#include "TableGrid.h"

#include <wx/dc.h>
#include <wx/renderer.h>

namespace {

// The toolkit's header renderer keeps this far from the button's edges.
constexpr int kLabelInset = 2;

}  // namespace

wxRect TableGrid::ColumnLabelTextRect(int col) const
{
    wxRect rect(GetColLeft(col), 0, GetColWidth(col), GetColLabelSize());
    rect.Deflate(kLabelInset);
    const int left = CalcUnscrolledPosition(wxPoint(0, 0)).x;
    const int width = GetGridColLabelWindow()->GetClientSize().x;
    const wxRect onScreen(left, rect.y, width, rect.height);
    // Wholly on screen (the usual case) or wholly off it: as the toolkit draws it.
    if (!rect.Intersects(onScreen) || onScreen.Contains(rect))
        return rect;
    return rect.Intersect(onScreen);
}

void TableGrid::DrawColLabel(wxDC& dc, int col)
{
    if (!m_nativeColumnLabels || GetColWidth(col) <= 0 || GetColLabelSize() <= 0) {
        wxGrid::DrawColLabel(dc, col);
        return;
    }
    const wxRect button(GetColLeft(col), 0, GetColWidth(col), GetColLabelSize());
    const wxHeaderSortIconType sortIcon = !IsSortingBy(col)     ? wxHDR_SORT_ICON_NONE
                                          : IsSortOrderAscending() ? wxHDR_SORT_ICON_UP
                                                                   : wxHDR_SORT_ICON_DOWN;
    wxRendererNative::Get().DrawHeaderButton(GetGridColLabelWindow(), dc, button, 0, sortIcon);

    int hAlign = wxALIGN_CENTRE;
    int vAlign = wxALIGN_CENTRE;
    GetColLabelAlignment(&hAlign, &vAlign);
    wxGridCellAttrProvider* const provider = GetTable() ? GetTable()->GetAttrProvider() : nullptr;
    if (provider) {
        provider->GetColumnHeaderRenderer(col).DrawLabel(*this, dc, GetColLabelValue(col), ColumnLabelTextRect(col),
                                                         hAlign, vAlign, GetColLabelTextOrientation());
        return;
    }
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(GetLabelTextColour());
    dc.SetFont(GetLabelFont());
    DrawTextRectangle(dc, GetColLabelValue(col), ColumnLabelTextRect(col), hAlign, vAlign,
                      GetColLabelTextOrientation());
}

void TableGrid::ScrollWindow(int dx, int dy, const wxRect* rect)
{
    wxGrid::ScrollWindow(dx, dy, rect);
    // Labels centred on the visible part of a wide column move with the view, not with the
    // column: what the scroll shifted across is stale.
    if (dx != 0)
        GetGridColLabelWindow()->Refresh();
}
