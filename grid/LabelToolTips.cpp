// Label tooltips: a label is measured with the label font against the room it is drawn in.
#include "LabelToolTips.h"

#include <string>

#include <wx/dcclient.h>

#include "DisplayText.h"
#include "FileReader.h"
#include "RowNaming.h"
#include "TableGrid.h"
#include "TableGridModel.h"

namespace {

// The toolkit's label renderers keep this far from the label's edges.
constexpr int kLabelInset = 2;
// A tooltip shows at most this much of a label; longer ones are never measured: they cannot fit.
constexpr std::size_t kTipCharacters = 1000;
constexpr std::size_t kTipLines = 30;

// `text` cut to what a tooltip can show, with "…" where it was cut.
wxString TipText(const wxString& text)
{
    std::size_t lines = 1;
    std::size_t length = 0;
    for (auto it = text.begin(); it != text.end(); ++it, ++length) {
        if (length == kTipCharacters || (*it == '\n' && ++lines > kTipLines))
            return wxString(text.begin(), it) + wxString::FromUTF8("…");
    }
    return text;
}

bool FitsIn(wxWindow& window, const wxFont& font, const wxString& text, const wxSize& room)
{
    if (text.length() > kTipCharacters)
        return false;
    wxClientDC dc(&window);
    dc.SetFont(font);
    wxCoord width = 0;
    wxCoord height = 0;
    dc.GetMultiLineTextExtent(text, &width, &height);
    // A single line shows whole in a label a few pixels lower than the font (the 20-pixel column
    // labels); of several lines, those below the label's bottom are lost.
    return width <= room.x && (!text.Contains('\n') || height <= room.y);
}

// The _NameID cell of a named row as the grid shows it.
wxString NameIdText(const TableGridModel& model, int row)
{
    const auto column = FindNameColumn(model.Table());
    if (!column)
        return wxEmptyString;
    return model.StoredCellText(row, static_cast<int>(*column) + 1);
}

}  // namespace

wxString RowLabelToolTip(TableGrid& grid, const FileReader& reader, int row)
{
    if (row < 0 || row >= grid.GetNumberRows())
        return wxEmptyString;
    const wxString label = grid.GetRowLabelValue(row);
    const TableGridModel* model = reader.Model();
    const bool named = model && model->IsRowNamed(row);
    const wxSize room(grid.GetRowLabelSize() - 2 * kLabelInset, grid.GetRowSize(row) - 2 * kLabelInset);
    const bool fits = FitsIn(*grid.GetGridRowLabelWindow(), grid.GetLabelFont(), label, room);
    if (!named)
        return fits ? wxString() : TipText(label);
    wxString tip = TipText(label);
    tip << L"\n名称ID: " << NameIdText(*model, row);
    if (!reader.CataloguePath().empty())
        tip << L"\n来自: " << wxString(reader.CataloguePath().c_str(), *wxConvFileName);
    return tip;
}

wxString ColumnLabelToolTip(TableGrid& grid, int col)
{
    if (col < 0 || col >= grid.GetNumberCols())
        return wxEmptyString;
    const wxString label = grid.GetColLabelValue(col);
    const wxRect room = grid.ColumnLabelTextRect(col);
    return FitsIn(*grid.GetGridColLabelWindow(), grid.GetLabelFont(), label, room.GetSize()) ? wxString()
                                                                                              : TipText(label);
}

void AttachLabelToolTips(TableGrid& grid, std::function<const FileReader*()> reader)
{
    wxWindow* rows = grid.GetGridRowLabelWindow();
    wxWindow* cols = grid.GetGridColLabelWindow();
    // The tip changes only when the mouse moves onto another label.
    auto lastRow = std::make_shared<int>(-2);
    auto lastCol = std::make_shared<int>(-2);
    rows->Bind(wxEVT_MOTION, [&grid, rows, reader, lastRow](wxMouseEvent& event) {
        event.Skip();
        const int row = grid.YToRow(grid.CalcUnscrolledPosition(event.GetPosition()).y);
        if (row == *lastRow)
            return;
        *lastRow = row;
        const FileReader* loader = reader();
        const wxString tip = loader ? RowLabelToolTip(grid, *loader, row) : wxString();
        if (tip.empty())
            rows->UnsetToolTip();
        else
            rows->SetToolTip(tip);
    });
    cols->Bind(wxEVT_MOTION, [&grid, cols, lastCol](wxMouseEvent& event) {
        event.Skip();
        const int col = grid.XToCol(grid.CalcUnscrolledPosition(event.GetPosition()).x);
        if (col == *lastCol)
            return;
        *lastCol = col;
        const wxString tip = ColumnLabelToolTip(grid, col);
        if (tip.empty())
            cols->UnsetToolTip();
        else
            cols->SetToolTip(tip);
    });
    // A new table or scrolling puts other labels under the mouse.
    rows->Bind(wxEVT_LEAVE_WINDOW, [lastRow](wxMouseEvent& event) { *lastRow = -2; event.Skip(); });
    cols->Bind(wxEVT_LEAVE_WINDOW, [lastCol](wxMouseEvent& event) { *lastCol = -2; event.Skip(); });
}
