// Find in cells: the toolkit's find window (find only), F3 and Shift+F3 to search again, and the
// window's title saying where the match stands among all matches.
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include "FileReader.h"
#include "Identifiers.h"
#include "MainFrame.h"
#include "QRBEditor.h"
#include "TableGrid.h"
#include "TableGridModel.h"

namespace {

FindOptions OptionsOf(int flags)
{
    return FindOptions{(flags & wxFR_MATCHCASE) != 0, (flags & wxFR_WHOLEWORD) != 0};
}

// The toolkit's find window speaks the toolkit's language, which has no Chinese catalogue
// here; the rest of the window is Chinese, so its texts are given in Chinese.
wxString ChineseText(const wxString& text)
{
    static const struct {
        const char* toolkit;
        const wchar_t* chinese;
    } kTexts[] = {
        {"Search for:", L"查找内容:"}, {"Whole word", L"全字匹配"}, {"Match case", L"区分大小写"},
        {"Search direction", L"方向"}, {"Up", L"向上"}, {"Down", L"向下"}, {"Find...", L"查找下一个"},
        {"Cancel", L"关闭"},
    };
    for (const auto& entry : kTexts) {
        if (text == entry.toolkit)
            return entry.chinese;
    }
    return text;
}

void UseChineseTexts(wxWindow& window)
{
    for (wxWindow* child : window.GetChildren()) {
        if (auto* box = dynamic_cast<wxRadioBox*>(child)) {
            for (unsigned k = 0; k < box->GetCount(); ++k)
                box->SetString(k, ChineseText(box->GetString(k)));
            box->SetLabel(ChineseText(box->GetLabel()));
        } else if (auto* control = dynamic_cast<wxControl*>(child)) {
            const wxString chinese = ChineseText(control->GetLabelText());
            if (chinese != control->GetLabelText())
                control->SetLabel(chinese);
        }
        UseChineseTexts(*child);
    }
}

}  // namespace

void MainFrame::BindFindCommands()
{
    Bind(wxEVT_MENU, &MainFrame::OnFind, this, wxID_FIND);
    Bind(wxEVT_MENU, &MainFrame::OnFindAgain, this, ID_FINDNEXT);
    Bind(wxEVT_MENU, &MainFrame::OnFindAgain, this, ID_FINDPREVIOUS);
    Bind(wxEVT_FIND, &MainFrame::OnFindDialogEvent, this);
    Bind(wxEVT_FIND_NEXT, &MainFrame::OnFindDialogEvent, this);
    Bind(wxEVT_FIND_CLOSE, &MainFrame::OnFindDialogClose, this);
    // The frame sees these keys first, wherever the focus is in it: the search box has no use
    // for them.
    Bind(wxEVT_CHAR_HOOK, &MainFrame::OnKeyForFind, this);
}

void MainFrame::OnKeyForFind(wxKeyEvent& event)
{
    int command = wxID_NONE;
    if (event.GetKeyCode() == 'F' && event.GetModifiers() == wxMOD_CONTROL)
        command = wxID_FIND;
    else if (event.GetKeyCode() == WXK_F3 && event.GetModifiers() == wxMOD_NONE)
        command = ID_FINDNEXT;
    else if (event.GetKeyCode() == WXK_F3 && event.GetModifiers() == wxMOD_SHIFT)
        command = ID_FINDPREVIOUS;
    if (command == wxID_NONE) {
        event.Skip();
        return;
    }
    wxCommandEvent commandEvent(wxEVT_MENU, command);
    commandEvent.SetEventObject(this);
    GetEventHandler()->ProcessEvent(commandEvent);
}

void MainFrame::OnFind(wxCommandEvent&)
{
    if (!m_findDialog) {
        m_findDialog = new wxFindReplaceDialog(this, &m_findData, L"查找", 0);
        UseChineseTexts(*m_findDialog);
        if (wxSizer* sizer = m_findDialog->GetSizer())
            sizer->SetSizeHints(m_findDialog);
    }
    m_findDialog->Show();
    m_findDialog->Raise();
}

void MainFrame::OnFindAgain(wxCommandEvent& event)
{
    if (m_findData.GetFindString().empty()) {
        OnFind(event);
        return;
    }
    FindInCells(m_findData.GetFindString(), OptionsOf(m_findData.GetFlags()), event.GetId() == ID_FINDNEXT);
}

void MainFrame::OnFindDialogEvent(wxFindDialogEvent& event)
{
    // F3 searches again for what the window last asked, also once it is closed.
    m_findData.SetFindString(event.GetFindString());
    m_findData.SetFlags(event.GetFlags());
    FindInCells(event.GetFindString(), OptionsOf(event.GetFlags()), (event.GetFlags() & wxFR_DOWN) != 0);
}

void MainFrame::OnFindDialogClose(wxFindDialogEvent&)
{
    if (m_findDialog)
        m_findDialog->Destroy();
    m_findDialog = nullptr;
}

void MainFrame::FindInCells(const wxString& text, FindOptions options, bool forward)
{
    // A cell being typed into counts with its new text.
    if (m_gridExt->IsCellEditControlEnabled())
        m_gridExt->DisableCellEditControl();
    const TextMatcher matcher(text, options);
    const int row = m_gridExt->GetGridCursorRow();
    const int col = m_gridExt->GetGridCursorCol();
    std::optional<FoundCell> found;
    {
        wxBusyCursor busy;
        if (const TableGridModel* model = m_app->m_fileReader ? m_app->m_fileReader->Model() : nullptr) {
            found = FindCell(*model, matcher, row, col, forward);
        } else {
            // Before the first table: the grid's own empty cell.
            const auto textOf = [this](int r, int c) { return m_gridExt->GetCellValue(r, c); };
            found = FindCellIn(m_gridExt->GetNumberRows(), m_gridExt->GetNumberCols(), textOf, matcher, row, col, forward);
        }
    }
    if (m_findDialog) {
        m_findDialog->SetTitle(found ? wxString::Format(L"查找 - %zu/%zu", found->ordinal, found->total)
                                     : wxString(L"查找 - 未找到"));
    }
    if (!found)
        return;
    m_gridExt->GoToCell(found->row, found->col);
    // Selected, the found cell stands out also while the find window has the focus (the grid
    // draws its cursor faintly then), and it is what Ctrl+C copies.
    m_gridExt->SelectBlock(found->row, found->col, found->row, found->col);
}
