// Construction of the main window and its commands (the search is in MainFrameSearch.cpp, opening
// in MainFrameOpen.cpp, the details windows in MainFrameDetails.cpp).
#include "MainFrame.h"

#include <wx/artprov.h>
#include <wx/msgdlg.h>

#include "AppIcon.h"
#include "FileReader.h"
#include "CellRenderer.h"
#include "TableGrid.h"
#include "Identifiers.h"
#include "ProgressStatusBar.h"
#include "QRBEditor.h"

namespace {

constexpr int kClientWidth = 800;
constexpr int kClientHeight = 480;

// GTK matches file name patterns case by case: upper-case names (SKILLS.QRB) need their own.
const char* const kOpenWildcard = "Quarrytide QRB Files (*.ext;*.qrb)|*.ext;*.qrb;*.EXT;*.QRB";

#if defined(__clang__)
// Clang is tested before GCC because Clang also defines __GNUC__; without that order a Clang build
// would report itself as GCC.
#define QRB_COMPILER "Clang " __clang_version__
#elif defined(__GNUC__)
#define QRB_COMPILER "GCC " __VERSION__
#elif defined(_MSC_VER)
// wxSTRINGIZE turns the numeric _MSC_VER into a string literal, so it can be joined to the name at
// compile time like the other branches.
#define QRB_COMPILER "Microsoft Visual C++ " wxSTRINGIZE(_MSC_VER)
#else
#define QRB_COMPILER "an unknown compiler"
#endif

#if defined(_WIN32)
// The system and machine names feed the last line of AboutText.
#define QRB_SYSTEM "Microsoft Windows"
#elif defined(__linux__)
#define QRB_SYSTEM "Linux"
#elif defined(__APPLE__)
#define QRB_SYSTEM "macOS"
#else
#define QRB_SYSTEM "an unknown system"
#endif

#if defined(__x86_64__) || defined(_M_X64)
#define QRB_MACHINE "x86_64"
#elif defined(__aarch64__) || defined(_M_ARM64)
#define QRB_MACHINE "aarch64"
#elif defined(__i386__) || defined(_M_IX86)
#define QRB_MACHINE "x86"
#else
#define QRB_MACHINE "unknown machine"
#endif

}  // namespace

// m_app is kept for its m_fileReader, which the details, copy and find commands read at the time
// they run.
MainFrame::MainFrame(QRBEditor* app, wxWindow* parent) : m_app(app)
{
    Create(parent, wxID_ANY, L"Quarrytide二维表查看器器V2.0", wxDefaultPosition, wxDefaultSize,
           wxDEFAULT_FRAME_STYLE, "wxID_ANY");
    SetClientSize(kClientWidth, kClientHeight);
    SetIcon(LoadAppIcon());
    // The grid comes first: the details, copy and context-menu bindings below attach handlers to
    // m_gridExt.
    CreateGridControl();
    CreateMenus();
    CreateStatusBarFields();
    CreateTools();
    CreateDialogs();
    BindCommands();
    BindDetailsCommands();
    BindFindCommands();
    BindCopyCommands();
    BindCellContextMenu();
    AcceptFileDrops();
    // On GTK the bars take their room from the client area: give it its size again.
    SetClientSize(kClientWidth, kClientHeight);
}

MainFrame::~MainFrame() = default;

void MainFrame::CreateGridControl()
{
    m_gridExt = new TableGrid(this, ID_GRIDEXT, wxDefaultPosition, wxDefaultSize, wxBORDER_SIMPLE, "ID_GRIDEXT");
    // A 1 by 1 placeholder until a table is loaded; find falls back to the grid's own cells while
    // there is no model.
    m_gridExt->CreateGrid(1, 1, wxGrid::wxGridSelectCells);
    m_gridExt->SetFocus();
    m_gridExt->EnableDragColMove(false);
    m_gridExt->EnableDragRowSize(false);
    m_gridExt->SetUseNativeColLabels(true);
    // Cells can be typed into; such edits stay in the grid, and the details window compares them
    // with the file's text.
    m_gridExt->EnableEditing(true);
    m_gridExt->EnableGridLines(true);
    m_gridExt->SetColLabelSize(20);
    m_gridExt->SetDefaultCellFont(m_gridExt->GetFont());
    m_gridExt->SetDefaultCellTextColour(m_gridExt->GetForegroundColour());
    UseBoundedTextRenderer(*m_gridExt);
}

void MainFrame::CreateMenus()
{
    auto* menuBar = new wxMenuBar();
    auto* fileMenu = new wxMenu();
    auto* helpMenu = new wxMenu();
    m_menuItemOpen = new wxMenuItem(fileMenu, ID_MENUITEMOPEN, L"打开\tCtrl+O", L"打开文件", wxITEM_NORMAL);
    fileMenu->Append(m_menuItemOpen);
    m_menuItemSave = new wxMenuItem(fileMenu, ID_MENUITEMSAVE, L"保存\tCtrl+S", L"保存文件", wxITEM_NORMAL);
    fileMenu->Append(m_menuItemSave);
    m_menuItemSaveAs = new wxMenuItem(fileMenu, ID_MENUITEMSAVEAS, L"另存为", L"另存为文件", wxITEM_NORMAL);
    fileMenu->Append(m_menuItemSaveAs);
    fileMenu->AppendSeparator();
    fileMenu->Append(new wxMenuItem(fileMenu, ID_MENUITEMEXIT, L"退出\tAlt-F4", L"退出程序", wxITEM_NORMAL));
    helpMenu->Append(new wxMenuItem(helpMenu, ID_MENUITEMABOUT, L"关于\tF1", L"关于本程序", wxITEM_NORMAL));
    menuBar->Append(fileMenu, L"文件");
    menuBar->Append(helpMenu, L"帮助");
    SetMenuBar(menuBar);
    // Save and Save As start disabled, matching their empty handlers below.
    menuBar->Enable(ID_MENUITEMSAVE, false);
    menuBar->Enable(ID_MENUITEMSAVEAS, false);
}

void MainFrame::CreateStatusBarFields()
{
    m_statusBar = new ProgressStatusBar(this, ID_STATUSBAR, 0, "ID_STATUSBAR");
    // Negative widths share the bar in proportion 5:3:2, so on an 800 pixel bar the fields get
    // about 400, 240 and 160 pixels.
    const int widths[3] = {-5, -3, -2};
    m_statusBar->SetFieldsCount(3, widths);
    const int styles[3] = {wxSB_NORMAL, wxSB_NORMAL, wxSB_NORMAL};
    m_statusBar->SetStatusStyles(3, styles);
    SetStatusBar(m_statusBar);
}

void MainFrame::CreateTools()
{
    m_toolBar = new wxToolBar(this, ID_TOOLBAR, wxDefaultPosition, wxDefaultSize,
                              wxTB_HORIZONTAL | wxTB_FLAT | wxTB_TEXT | wxTB_NODIVIDER | wxTB_HORZ_LAYOUT | wxBORDER_NONE,
                              "ID_TOOLBAR");
    // Stock bitmaps at the tool bar's own size, so the icons match the platform theme.
    auto art = [](const wxArtID& id) { return wxArtProvider::GetBitmap(id, wxART_TOOLBAR, wxDefaultSize); };
    m_toolBar->AddSeparator();
    m_toolOpen = m_toolBar->AddTool(ID_TOOLOPEN, L"打开", art(wxART_FILE_OPEN), wxNullBitmap, wxITEM_NORMAL,
                                    L"打开文件", L"打开EXT文件");
    m_toolSave = m_toolBar->AddTool(ID_TOOLSAVE, L"保存", art(wxART_FILE_SAVE), wxNullBitmap, wxITEM_NORMAL,
                                    L"保存文件", L"保存文件到硬盘");
    m_toolSaveAs = m_toolBar->AddTool(ID_TOOLSAVEAS, L"另存为", art(wxART_FILE_SAVE_AS), wxNullBitmap,
                                      wxITEM_NORMAL, L"另存文件", L"另存为新文件到硬盘");
    m_toolBar->AddSeparator();
    // wxTE_PROCESS_ENTER makes Enter send wxEVT_TEXT_ENTER, which BindCommands routes to OnSearch.
    m_textCtrlSearch = new wxTextCtrl(m_toolBar, ID_TEXTCTRLSEARCH, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                      wxTE_PROCESS_ENTER, wxDefaultValidator, "ID_TEXTCTRLSEARCH");
    m_toolBar->AddControl(m_textCtrlSearch, wxEmptyString);
    m_toolSearch = m_toolBar->AddTool(ID_TOOLSEARCH, L"搜索", art(wxART_FIND), wxNullBitmap, wxITEM_NORMAL,
                                      L"搜索标签", L"在标签中搜索内容(必须全字匹配)");
    m_toolBar->AddSeparator();
    // Realize lays the tools out; it comes after the last tool is added and before tools are
    // disabled.
    m_toolBar->Realize();
    m_toolBar->EnableTool(ID_TOOLSAVE, false);
    m_toolBar->EnableTool(ID_TOOLSAVEAS, false);
    SetToolBar(m_toolBar);
}

void MainFrame::CreateDialogs()
{
    // wxFD_FILE_MUST_EXIST lets only an existing file be confirmed; the wildcard lists both letter
    // cases for GTK.
    m_openDialog = new wxFileDialog(this, L"打开", wxEmptyString, wxEmptyString,
                                    kOpenWildcard, wxFD_OPEN | wxFD_FILE_MUST_EXIST,
                                    wxDefaultPosition, wxDefaultSize, "wxFileDialog");
    m_saveAsDialog = new wxFileDialog(this, L"另存为", wxEmptyString, wxEmptyString, wxFileSelectorDefaultWildcardStr,
                                      wxFD_SAVE, wxDefaultPosition, wxDefaultSize, "wxFileDialog");
}

void MainFrame::BindCommands()
{
    Bind(wxEVT_MENU, &MainFrame::OnOpen, this, ID_MENUITEMOPEN);
    Bind(wxEVT_MENU, &MainFrame::OnSave, this, ID_MENUITEMSAVE);
    Bind(wxEVT_MENU, &MainFrame::OnSaveAs, this, ID_MENUITEMSAVEAS);
    Bind(wxEVT_MENU, &MainFrame::OnQuit, this, ID_MENUITEMEXIT);
    Bind(wxEVT_MENU, &MainFrame::OnAbout, this, ID_MENUITEMABOUT);
    // Tool buttons send wxEVT_MENU with their own identifiers, so each is bound to the same
    // handler as its menu item.
    Bind(wxEVT_MENU, &MainFrame::OnOpen, this, ID_TOOLOPEN);
    Bind(wxEVT_MENU, &MainFrame::OnSave, this, ID_TOOLSAVE);
    Bind(wxEVT_MENU, &MainFrame::OnSaveAs, this, ID_TOOLSAVEAS);
    // Enter in the search box and the search tool both run OnSearch.
    Bind(wxEVT_TEXT_ENTER, &MainFrame::OnSearch, this, ID_TEXTCTRLSEARCH);
    Bind(wxEVT_MENU, &MainFrame::OnSearch, this, ID_TOOLSEARCH);
}

// The viewer only reads: both commands stay disabled.
void MainFrame::OnSave(wxCommandEvent&) {}
void MainFrame::OnSaveAs(wxCommandEvent&) {}

void MainFrame::OnQuit(wxCommandEvent&)
{
    Close();
}

wxString MainFrame::AboutText()
{
    wxString text;
    text << L"Quarrytide二维表查看器器V2.0\n";
    text << L"查看Quarrytide游戏的二维数据表文件(*.ext, *.qrb)\n";
    // A rule of 40 dashes between the description and the build lines.
    text << wxString('-', 40) << "\n";
    text << L"Quarrytide表格查看器项目, 问题请提交到项目的问题跟踪系统\n";
    // Compiler and toolkit version on one line, separated by a tab.
    text << QRB_COMPILER << "\t" << wxVERSION_STRING << "\n";
    // Adjacent string literals join at compile time, giving for example "on Linux x86_64".
    text << "on " QRB_SYSTEM " " QRB_MACHINE "\n";
    return text;
}

void MainFrame::OnAbout(wxCommandEvent&)
{
    wxMessageBox(AboutText(), L"关于", wxOK | wxCENTRE, nullptr);
}

void MainFrame::ShowStatus(const wxString& text, int field)
{
    SetStatusText(text, field);
}

namespace {

// The box keeps the message as it always was; what and where goes under it.
void ShowFailureBox(const wxString& message, const wxString& detail, const wxString& caption, long style)
{
    wxMessageDialog box(nullptr, message, caption, style);
    // An empty detail leaves the box with the message alone.
    if (!detail.empty())
        box.SetExtendedMessage(detail);
    box.ShowModal();
}

}  // namespace

// Load errors and naming warnings differ only in caption and icon.
void MainFrame::ShowLoadError(const wxString& message, const wxString& detail)
{
    ShowFailureBox(message, detail, L"错误", wxOK | wxICON_ERROR);
}

void MainFrame::ShowNamingWarning(const wxString& message, const wxString& detail)
{
    ShowFailureBox(message, detail, L"警告", wxOK | wxICON_EXCLAMATION);
}
