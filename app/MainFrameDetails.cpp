// The details commands of the main window: a cell's exact value (Ctrl+I or the command) and a
// column's summary (the column label's context menu), both read from the file's bytes rather
// than from the grid's texts.
#include <wx/grid.h>
#include <wx/menu.h>
#include <wx/utils.h>

#include "CellDetails.h"
#include "CellText.h"
#include "ColumnSummary.h"
#include "DetailsDialog.h"
#include "FileReader.h"
#include "Identifiers.h"
#include "LabelToolTips.h"
#include "MainFrame.h"
#include "QRBEditor.h"
#include "TableGrid.h"
#include "TableGridModel.h"

namespace {

// The loaded table if (row, col) is one of its cells (row < 0: any row).
const TableGridModel* TableHolding(const FileReader* reader, int row, int col)
{
    // No reader, no model or a negative column gives null; a row at or past RowCount does too, so
    // with 10 rows row 10 fails while row -1 passes, which is how column lookups skip the row
    // check.
    const TableGridModel* model = reader ? reader->Model() : nullptr;
    if (!model || col < 0 || static_cast<std::size_t>(col) > model->Table().ColumnCount())
        return nullptr;
    if (row >= static_cast<int>(model->Table().RowCount()))
        return nullptr;
    return model;
}

wxString ColumnText(TableGrid& grid, int col)
{
    const wxString label = grid.GetColLabelValue(col);
    // Column 0 shows its label alone; any other gets its index added, so column 3 labelled Name
    // reads "Name (第 3 列)".
    return col == 0 ? label : label + wxString::Format(L" (第 %d 列)", col);
}

}  // namespace

void MainFrame::BindDetailsCommands()
{
    Bind(wxEVT_MENU, &MainFrame::OnCellDetails, this, ID_CELLDETAILS);
    Bind(wxEVT_MENU, &MainFrame::OnColumnDetails, this, ID_COLUMNDETAILS);
    m_gridExt->Bind(wxEVT_KEY_DOWN, &MainFrame::OnGridKeyForDetails, this);
    m_gridExt->Bind(wxEVT_GRID_LABEL_RIGHT_CLICK, &MainFrame::OnGridLabelRightClick, this);
    AttachLabelToolTips(*m_gridExt, [this]() -> const FileReader* { return m_app->m_fileReader; });
}

void MainFrame::OnGridKeyForDetails(wxKeyEvent& event)
{
    if (event.GetKeyCode() != 'I' || event.GetModifiers() != wxMOD_CONTROL) {
        event.Skip();
        return;
    }
    // The key becomes the ID_CELLDETAILS command, so the key and the menu entry take one path
    // through OnCellDetails.
    wxCommandEvent command(wxEVT_MENU, ID_CELLDETAILS);
    command.SetEventObject(m_gridExt);
    GetEventHandler()->ProcessEvent(command);
}

void MainFrame::OnGridLabelRightClick(wxGridEvent& event)
{
    const int col = event.GetCol();
    // A row of 0 or more means a row label was clicked; only column labels of a loaded table get
    // the menu.
    if (event.GetRow() >= 0 || !TableHolding(m_app->m_fileReader, -1, col)) {
        event.Skip();
        return;
    }
    wxMenu menu;
    menu.Append(ID_COLUMNDETAILS, L"列信息...");
    // The menu answers for the column it was opened on, wherever the cursor stands.
    menu.Bind(wxEVT_MENU, [this, col](wxCommandEvent&) { ShowColumnDetails(col); }, ID_COLUMNDETAILS);
    // The event's position is in the column label window's coordinates, so the menu pops up from
    // that window.
    m_gridExt->GetGridColLabelWindow()->PopupMenu(&menu, event.GetPosition());
}

void MainFrame::OnCellDetails(wxCommandEvent&)
{
    ShowCellDetails(m_gridExt->GetGridCursorRow(), m_gridExt->GetGridCursorCol());
}

void MainFrame::OnColumnDetails(wxCommandEvent&)
{
    ShowColumnDetails(m_gridExt->GetGridCursorCol());
}

void MainFrame::ShowCellDetails(int row, int col)
{
    const TableGridModel* model = TableHolding(m_app->m_fileReader, row, col);
    // TableHolding lets a negative row through for column lookups, so a cell needs this check of
    // its own.
    if (!model || row < 0)
        return;
    const CellDetails details = DescribeCell(model->Table(), static_cast<std::size_t>(row), static_cast<std::size_t>(col));
    DetailsDialog dialog(this, L"单元格详情");
    dialog.AddLine(L"行号", FromUtf8(UnsignedText(model->Table().RowId(static_cast<std::size_t>(row)))));
    dialog.AddLine(L"行标签", m_gridExt->GetRowLabelValue(row));
    dialog.AddLine(L"列", ColumnText(*m_gridExt, col));
    // An edit lives in the grid only; every value below is the file's.
    const wxString shown = m_gridExt->GetCellValue(row, col);
    // The grid's text differing from the model's stored text marks the cell as edited; both texts
    // are then shown.
    if (shown != model->StoredCellText(row, col)) {
        dialog.AddLine(L"已编辑", L"是, 以下的值都来自文件");
        dialog.AddLine(L"编辑后的文本", shown);
    }
    for (const DetailLine& line : details.lines)
        dialog.AddLine(FromUtf8(line.label), FromUtf8(line.value));
    if (details.isText)
        dialog.AddBox(L"文本", FromUtf8(details.text), false);
    // The raw bytes are always shown, in a fixed-width font; the text box appears only for text
    // cells.
    dialog.AddBox(L"原始字节(十六进制)", FromUtf8(details.rawBytes), true);
    dialog.Finish();
    dialog.ShowModal();
}

void MainFrame::ShowColumnDetails(int col)
{
    const TableGridModel* model = TableHolding(m_app->m_fileReader, -1, col);
    if (!model)
        return;
    // The busy cursor stays for as long as the summary is built and the window is shown.
    wxBusyCursor busy;
    const ColumnSummary summary = SummarizeColumn(model->Table(), static_cast<std::size_t>(col));
    DetailsDialog dialog(this, L"列信息");
    dialog.AddLine(L"列", ColumnText(*m_gridExt, col));
    for (const DetailLine& line : SummaryLines(summary))
        dialog.AddLine(FromUtf8(line.label), FromUtf8(line.value));
    dialog.Finish();
    dialog.ShowModal();
}
