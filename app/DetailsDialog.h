// A read-only window of details: lines of label and value, each value selectable for copying,
// then boxes of many lines (raw bytes, a whole text). The cell and column details use it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/string.h>

class DetailsDialog : public wxDialog {
public:
    DetailsDialog(wxWindow* parent, const wxString& title);

    void AddLine(const wxString& label, const wxString& value);
    // A box of many lines; `monospace` for columns of hex digits.
    void AddBox(const wxString& label, const wxString& text, bool monospace);
    // Lays the window out once everything is added.
    void Finish();

    // What it shows, in order, for tests and for copying: (label, value) and (label, box text).
    const std::vector<std::pair<wxString, wxString>>& Lines() const { return m_lines; }
    const std::vector<std::pair<wxString, wxString>>& Boxes() const { return m_boxes; }
    // The value of the first line or box labelled `label`, or an empty text.
    wxString ValueOf(const wxString& label) const;

private:
    wxFlexGridSizer* m_lineSizer;
    wxBoxSizer* m_boxSizer;
    std::vector<std::pair<wxString, wxString>> m_lines;
    std::vector<std::pair<wxString, wxString>> m_boxes;
};

// UTF-8 to the window's text.
inline wxString FromUtf8(const std::string& text)
{
    return wxString::FromUTF8(text.data(), text.size());
}
