// The search command of the main window: moves the grid's cursor to the row whose label is the
// typed text.
#include "FileReader.h"
#include "MainFrame.h"
#include "QRBEditor.h"
#include "RowSearch.h"
#include "TableGrid.h"
#include "TableGridModel.h"

void MainFrame::OnSearch(wxCommandEvent&)
{
    const int rowCount = m_gridExt->GetNumberRows();
    if (rowCount == 0)
        return;
    const int cursorRow = std::max(m_gridExt->GetGridCursorRow(), 0);
    const wxString text = m_textCtrlSearch->GetLineText(0);

    std::optional<int> found;
    if (const TableGridModel* model = m_app->m_fileReader->Model()) {
        found = FindRowByLabel(cursorRow, rowCount, TableGridModel::LabelMatcher(*model, text));
    } else {
        // Before the first table: the grid's own single empty row.
        found = FindRowByLabel(cursorRow, rowCount,
                               [this, &text](int row) { return m_gridExt->GetRowLabelValue(row) == text; });
    }
    if (!found)
        return;
    m_gridExt->SetFocus();
    m_gridExt->GoToCell(*found, 0);
}
