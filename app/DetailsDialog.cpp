// Layout of the details window: a two-column grid of labels and read-only values, boxes below.
#include "DetailsDialog.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/settings.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

constexpr int kGap = 6;
constexpr int kValueWidth = 420;
constexpr std::size_t kBoxLines = 8;
constexpr std::size_t kCharactersPerLine = 60;
constexpr std::size_t kLongestWrappedLine = 1000;

std::size_t LongestLine(const wxString& text)
{
    std::size_t longest = 0;
    std::size_t length = 0;
    for (const wxUniChar c : text) {
        length = c == '\n' ? 0 : length + 1;
        longest = std::max(longest, length);
    }
    return longest;
}

}  // namespace

DetailsDialog::DetailsDialog(wxWindow* parent, const wxString& title)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_lineSizer(new wxFlexGridSizer(2, kGap, kGap * 2)),
      m_boxSizer(new wxBoxSizer(wxVERTICAL))
{
    m_lineSizer->AddGrowableCol(1, 1);
}

void DetailsDialog::AddLine(const wxString& label, const wxString& value)
{
    m_lines.emplace_back(label, value);
    m_lineSizer->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
    // A read-only entry rather than a static text: the value can be selected and copied.
    auto* field = new wxTextCtrl(this, wxID_ANY, value, wxDefaultPosition, wxSize(FromDIP(kValueWidth), -1),
                                 wxTE_READONLY);
    m_lineSizer->Add(field, 1, wxEXPAND);
}

void DetailsDialog::AddBox(const wxString& label, const wxString& text, bool monospace)
{
    m_boxes.emplace_back(label, text);
    m_boxSizer->Add(new wxStaticText(this, wxID_ANY, label), 0, wxTOP, kGap);
    // GTK lays a wrapped line out anew for every cursor query: a line of tens of thousands of
    // characters froze the window for minutes. Such a line scrolls sideways instead.
    const long wrap = LongestLine(text) > kLongestWrappedLine ? wxTE_DONTWRAP : 0;
    auto* box = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                               wxTE_MULTILINE | wxTE_READONLY | wrap);
    if (monospace)
        box->SetFont(wxSystemSettings::GetFont(wxSYS_ANSI_FIXED_FONT));
    box->ChangeValue(text);
    // Room for a few lines; a long text scrolls.
    const std::size_t guess = static_cast<std::size_t>(text.Freq('\n')) + 1 + text.length() / kCharactersPerLine;
    const int lines = static_cast<int>(std::min<std::size_t>(kBoxLines, std::max<std::size_t>(2, guess)));
    box->SetInitialSize(wxSize(-1, box->GetCharHeight() * lines + FromDIP(12)));
    m_boxSizer->Add(box, 1, wxEXPAND | wxTOP, kGap / 2);
}

void DetailsDialog::Finish()
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_lineSizer, 0, wxEXPAND | wxALL, kGap * 2);
    sizer->Add(m_boxSizer, 1, wxEXPAND | wxLEFT | wxRIGHT, kGap * 2);
    auto* buttons = new wxStdDialogButtonSizer();
    buttons->AddButton(new wxButton(this, wxID_OK, L"关闭"));
    buttons->Realize();
    sizer->Add(buttons, 0, wxEXPAND | wxALL, kGap * 2);
    SetEscapeId(wxID_OK);
    SetSizerAndFit(sizer);
    CentreOnParent();
}

wxString DetailsDialog::ValueOf(const wxString& label) const
{
    for (const auto& lists : {&m_lines, &m_boxes}) {
        for (const auto& [name, value] : *lists) {
            if (name == label)
                return value;
        }
    }
    return wxEmptyString;
}
