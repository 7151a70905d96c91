// Opening a table: the Open command's dialog, which starts from the folder and file name of the
// last confirmed choice, and files dropped on the window, which open the same way.
#include <wx/filename.h>

#include "FileReader.h"
#include "MainFrame.h"
#include "QRBEditor.h"
#include "TableDrop.h"
#include "TableGrid.h"

void MainFrame::OnOpen(wxCommandEvent&)
{
    // GTK shows a reused chooser in its "Recent" view unless told where to start.
    if (!m_lastOpenChoice.empty()) {
        const wxFileName last(m_lastOpenChoice);
        m_openDialog->SetDirectory(last.GetPath());
        m_openDialog->SetFilename(last.GetFullName());
    }
    if (m_openDialog->ShowModal() != wxID_OK)
        return;
    const wxString path = m_openDialog->GetPath();
    m_lastOpenChoice = path;
    m_app->m_fileReader->Open(path, m_openDialog->GetFilename());
}

void MainFrame::OpenTable(const wxString& path)
{
    m_app->m_fileReader->Open(path, wxFileName(path).GetFullName());
}

void MainFrame::AcceptFileDrops()
{
    // The load runs once the drop is over: the file manager is not kept waiting on the load or
    // on its boxes.
    const auto open = [this](const wxString& path) { CallAfter([this, path] { OpenTable(path); }); };
    SetDropTarget(new TableDropTarget(open));
    m_gridExt->SetDropTarget(new TableDropTarget(open));
}
