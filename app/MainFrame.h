// The main window: menus, tool bar with the search box, status bar, the table grid and
// the file dialogs, with the Open, Save, Save As, Exit, About and search commands.
#pragma once

#include <wx/fdrepdlg.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include "CellFinder.h"
#include "LoadReport.h"

class QRBEditor;
class TableGrid;
class wxGridEvent;

class MainFrame : public wxFrame, public LoadReport {
public:
    MainFrame(QRBEditor* app, wxWindow* parent);
    ~MainFrame() override;

    void OnOpen(wxCommandEvent& event);
    void OnSave(wxCommandEvent& event);
    void OnSaveAs(wxCommandEvent& event);
    void OnQuit(wxCommandEvent& event);
    void OnAbout(wxCommandEvent& event);
    void OnSearch(wxCommandEvent& event);

    // The about box's text, six lines each ending with a line feed.
    static wxString AboutText();

    // What a load reports: status texts go to the status bar, failures into message boxes.
    void ShowStatus(const wxString& text, int field) override;
    void ShowLoadError(const wxString& message, const wxString& detail) override;
    void ShowNamingWarning(const wxString& message, const wxString& detail) override;

    // Opens the table at `path` as the Open command does once its dialog is confirmed; files
    // dropped on the window open this way (MainFrameOpen.cpp).
    void OpenTable(const wxString& path);

    // Windows of exact values from the file's bytes (MainFrameDetails.cpp): of the cell at
    // (row, col), and of column col; nothing before a table is loaded.
    void ShowCellDetails(int row, int col);
    void ShowColumnDetails(int col);
    // The commands: the grid cursor's cell and column (a column label's menu names its own).
    void OnCellDetails(wxCommandEvent& event);
    void OnColumnDetails(wxCommandEvent& event);

    // Find in cells (MainFrameFind.cpp): wxID_FIND opens the find window; ID_FINDNEXT and
    // ID_FINDPREVIOUS (F3, Shift+F3) search again for its text. The window's title tells where
    // the match stands among all matches.
    void OnFind(wxCommandEvent& event);
    void OnFindAgain(wxCommandEvent& event);
    void OnFindDialogEvent(wxFindDialogEvent& event);
    void OnFindDialogClose(wxFindDialogEvent& event);
    wxFindReplaceDialog* FindDialog() const { return m_findDialog; }
    // Select all, copy (wxID_COPY, ID_COPYWITHLABELS) and undo of the last edit (wxID_UNDO),
    // in MainFrameCopy.cpp; the cell context menu in CellContextMenu.cpp.
    void OnSelectAll(wxCommandEvent& event);
    void OnCopy(wxCommandEvent& event);
    void OnUndoEdit(wxCommandEvent& event);
    // What a right-click on cell (row, col) does before its menu shows: a cell outside the
    // selection becomes the only one, and the cursor moves to it.
    void PrepareCellContextMenu(int row, int col);

    QRBEditor* m_app;
    wxToolBarToolBase* m_toolSearch;
    wxToolBarToolBase* m_toolSaveAs;
    wxFileDialog* m_openDialog;
    wxMenuItem* m_menuItemOpen;
    TableGrid* m_gridExt;
    wxToolBarToolBase* m_toolOpen;
    wxTextCtrl* m_textCtrlSearch;
    wxMenuItem* m_menuItemSave;
    wxMenuItem* m_menuItemSaveAs;
    wxToolBar* m_toolBar;
    wxStatusBar* m_statusBar;
    wxToolBarToolBase* m_toolSave;
    wxFileDialog* m_saveAsDialog;

private:
    void CreateGridControl();
    void CreateMenus();
    void CreateStatusBarFields();
    void CreateTools();
    void CreateDialogs();
    void BindCommands();
    void BindDetailsCommands();
    void AcceptFileDrops();
    void OnGridKeyForDetails(wxKeyEvent& event);
    void BindFindCommands();
    void BindCopyCommands();
    void BindCellContextMenu();
    void OnKeyForFind(wxKeyEvent& event);
    void OnGridKeyForCopy(wxKeyEvent& event);
    void OnCellRightClick(wxGridEvent& event);
    void FindInCells(const wxString& text, FindOptions options, bool forward);
    void OnGridLabelRightClick(wxGridEvent& event);

    wxString m_lastOpenChoice;  // the path last confirmed in the open dialog
    wxFindReplaceData m_findData{wxFR_DOWN};
    wxFindReplaceDialog* m_findDialog = nullptr;
};
