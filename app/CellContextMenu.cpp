// The cells' context menu: copy, copy with the labels, select all, find, and the cell's details,
// each the same command as its key.
#include <wx/menu.h>

#include "CellContextMenu.h"
#include "Identifiers.h"
#include "MainFrame.h"
#include "TableGrid.h"

std::unique_ptr<wxMenu> MakeCellContextMenu()
{
    auto menu = std::make_unique<wxMenu>();
    // Each entry shows its key, as the toolkit shows some of them on its own.
    menu->Append(wxID_COPY, L"复制\tCtrl+C");
    menu->Append(ID_COPYWITHLABELS, L"复制(含标题)\tCtrl+Shift+C");
    menu->Append(wxID_SELECTALL, L"全选\tCtrl+A");
    menu->AppendSeparator();
    menu->Append(wxID_FIND, L"查找...\tCtrl+F");
    menu->Append(ID_CELLDETAILS, L"单元格详情...\tCtrl+I");
    return menu;
}

void MainFrame::BindCellContextMenu()
{
    m_gridExt->Bind(wxEVT_GRID_CELL_RIGHT_CLICK, &MainFrame::OnCellRightClick, this);
}

void MainFrame::PrepareCellContextMenu(int row, int col)
{
    if (!m_gridExt->IsInSelection(row, col))
        m_gridExt->ClearSelection();
    // The cursor follows even inside the selection: the details are of the cell clicked.
    m_gridExt->SetGridCursor(row, col);
}

void MainFrame::OnCellRightClick(wxGridEvent& event)
{
    if (event.GetRow() < 0 || event.GetCol() < 0) {
        event.Skip();
        return;
    }
    PrepareCellContextMenu(event.GetRow(), event.GetCol());
    const std::unique_ptr<wxMenu> menu = MakeCellContextMenu();
    // The event's position is in the grid's own coordinates, labels included.
    m_gridExt->PopupMenu(menu.get(), event.GetPosition());
}
