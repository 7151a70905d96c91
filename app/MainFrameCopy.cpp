// Select all, copy to the clipboard (tab-separated text and an HTML table, optionally with the
// labels) and taking back the last edit: the grid's Ctrl+A, Ctrl+C, Ctrl+Shift+C and Ctrl+Z.
#include <cstring>
#include <new>
#include <optional>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include "CellsAsText.h"
#include "EditedCellToolTips.h"
#include "FileReader.h"
#include "Identifiers.h"
#include "MainFrame.h"
#include "QRBEditor.h"
#include "TableGrid.h"
#include "TableGridModel.h"

namespace {

// The copied cells offered as UTF-8 text and as HTML, kept as the bytes they were built in: a
// whole table as a wxString would take four bytes a character.
class CopiedCellsData : public wxDataObject {
public:
    explicit CopiedCellsData(CopiedCells cells) : m_cells(std::move(cells)) {}

    wxDataFormat GetPreferredFormat(Direction) const override { return Formats()[0]; }
    size_t GetFormatCount(Direction dir) const override { return dir == Get ? kFormatCount : 0; }
    void GetAllFormats(wxDataFormat* formats, Direction dir) const override
    {
        if (dir != Get)
            return;
        for (std::size_t k = 0; k < kFormatCount; ++k)
            formats[k] = Formats()[k];
    }
    size_t GetDataSize(const wxDataFormat& format) const override { return BytesOf(format).size(); }
    bool GetDataHere(const wxDataFormat& format, void* buffer) const override
    {
        const std::string& bytes = BytesOf(format);
        std::memcpy(buffer, bytes.data(), bytes.size());
        return true;
    }
    bool SetData(const wxDataFormat&, size_t, const void*) override { return false; }

private:
    static constexpr std::size_t kFormatCount = 4;
    static const wxDataFormat* Formats()
    {
        static const wxDataFormat formats[kFormatCount] = {
            wxDataFormat(wxDF_UNICODETEXT), wxDataFormat(wxDF_HTML),
            wxDataFormat(wxString("text/plain;charset=utf-8")), wxDataFormat(wxString("text/plain"))};
        return formats;
    }
    const std::string& BytesOf(const wxDataFormat& format) const
    {
        return format == wxDataFormat(wxDF_HTML) ? m_cells.html : m_cells.text;
    }

    CopiedCells m_cells;
};

// The clipboard is left as it was: a cut-down copy would pass for the whole selection.
void RefuseCopy(wxWindow* parent)
{
    wxMessageBox(wxString::Format(L"选中的单元格太多, 复制后会超过剪贴板能放的 %llu MB, 没有复制。请少选一些再复制。",
                                  static_cast<unsigned long long>(kMaxCopiedBytes >> 20)),
                 L"复制", wxOK | wxICON_WARNING, parent);
}

}  // namespace

void MainFrame::BindCopyCommands()
{
    Bind(wxEVT_MENU, &MainFrame::OnSelectAll, this, wxID_SELECTALL);
    Bind(wxEVT_MENU, &MainFrame::OnCopy, this, wxID_COPY);
    Bind(wxEVT_MENU, &MainFrame::OnCopy, this, ID_COPYWITHLABELS);
    Bind(wxEVT_MENU, &MainFrame::OnUndoEdit, this, wxID_UNDO);
    // On the grid only: the search box keeps its own Ctrl+A, Ctrl+C and Ctrl+Z.
    m_gridExt->Bind(wxEVT_KEY_DOWN, &MainFrame::OnGridKeyForCopy, this);
    AttachEditedCellToolTips(*m_gridExt, [this]() -> const TableGridModel* {
        return m_app && m_app->m_fileReader ? m_app->m_fileReader->Model() : nullptr;
    });
}

void MainFrame::OnGridKeyForCopy(wxKeyEvent& event)
{
    int command = wxID_NONE;
    if (event.GetModifiers() == wxMOD_CONTROL) {
        switch (event.GetKeyCode()) {
        case 'A': command = wxID_SELECTALL; break;
        case 'C': command = wxID_COPY; break;
        case 'Z': command = wxID_UNDO; break;
        }
    } else if (event.GetModifiers() == (wxMOD_CONTROL | wxMOD_SHIFT) && event.GetKeyCode() == 'C') {
        command = ID_COPYWITHLABELS;
    }
    if (command == wxID_NONE) {
        event.Skip();
        return;
    }
    wxCommandEvent commandEvent(wxEVT_MENU, command);
    commandEvent.SetEventObject(m_gridExt);
    GetEventHandler()->ProcessEvent(commandEvent);
}

void MainFrame::OnSelectAll(wxCommandEvent&)
{
    m_gridExt->SelectAll();
}

namespace {

// The copied cells, or nothing when they would not fit on the clipboard.
std::optional<CopiedCells> BuildCopy(const TableGridModel* model, wxGrid& grid, const std::vector<CellBlock>& blocks,
                                     bool withLabels)
{
    if (model && EstimatedCopySize(*model, blocks) > kMaxCopiedBytes)
        return std::nullopt;
    try {
        wxBusyCursor busy;
        CopiedCells copied;
        if (model) {
            ModelCellTexts source(*model, grid);
            copied = CellsAsText(blocks, source, withLabels);
        } else {
            GridCellTexts source(grid);
            copied = CellsAsText(blocks, source, withLabels);
        }
        if (copied.text.size() > kMaxCopiedBytes || copied.html.size() > kMaxCopiedBytes)
            return std::nullopt;
        return copied;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

}  // namespace

void MainFrame::OnCopy(wxCommandEvent& event)
{
    const std::vector<CellBlock> blocks = BlocksToCopy(*m_gridExt);
    if (blocks.empty())
        return;
    const TableGridModel* model = m_app->m_fileReader ? m_app->m_fileReader->Model() : nullptr;
    std::optional<CopiedCells> copied = BuildCopy(model, *m_gridExt, blocks, event.GetId() == ID_COPYWITHLABELS);
    if (!copied) {
        RefuseCopy(this);
        return;
    }
    wxClipboardLocker locker;
    if (!locker)
        return;
    wxTheClipboard->SetData(new CopiedCellsData(std::move(*copied)));
}

void MainFrame::OnUndoEdit(wxCommandEvent&)
{
    TableGridModel* model = m_app->m_fileReader ? m_app->m_fileReader->Model() : nullptr;
    if (!model)
        return;
    const auto cell = model->UndoLastEdit();
    if (!cell)
        return;
    // Show what came back.
    m_gridExt->ClearSelection();
    m_gridExt->GoToCell(cell->first, cell->second);
    m_gridExt->Refresh();
}
