// Edited cells' tooltips, set and taken away as the mouse crosses cells.
#include "EditedCellToolTips.h"

#include "TableGrid.h"
#include "TableGridModel.h"

namespace {

// A tooltip shows at most this much of a long text.
constexpr std::size_t kTipCharacters = 1000;

}  // namespace

wxString EditedCellToolTip(const TableGridModel& model, int row, int col)
{
    // A negative row or column means the pointer is over no cell.
    if (row < 0 || col < 0 || !model.IsEdited(row, col))
        return wxEmptyString;
    wxString stored = model.StoredCellText(row, col);
    // The limit counts characters: a 1500-character text shows its first 1000 and an ellipsis.
    if (stored.length() > kTipCharacters)
        stored = stored.Left(kTipCharacters) + wxString::FromUTF8("…");
    return wxString(L"已编辑, 文件中的值: ") + stored;
}

void AttachEditedCellToolTips(TableGrid& grid, std::function<const TableGridModel*()> model)
{
    wxWindow* cells = grid.GetGridWindow();
    cells->Bind(wxEVT_MOTION, [&grid, cells, model](wxMouseEvent& event) {
        // Skipped so the grid's own motion handling still runs.
        event.Skip();
        const TableGridModel* current = model();
        // The event's position is in the visible window; unscrolling gives the grid's coordinates
        // that XYToCell expects.
        const wxGridCellCoords cell = grid.XYToCell(grid.CalcUnscrolledPosition(event.GetPosition()));
        const wxString tip = current ? EditedCellToolTip(*current, cell.GetRow(), cell.GetCol()) : wxString();
        if (tip.empty()) {
            if (cells->GetToolTip())
                cells->UnsetToolTip();
        } else if (cells->GetToolTipText() != tip) {
            cells->SetToolTip(tip);
        }
    });
}
