// Files dropped on the main window from a file manager: the first one opens as if chosen in the
// open dialog.
#pragma once

#include <functional>

#include <wx/dnd.h>

class TableDropTarget : public wxFileDropTarget {
public:
    using Open = std::function<void(const wxString& path)>;
    explicit TableDropTarget(Open open) : m_open(std::move(open)) {}

    bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& files) override;

private:
    Open m_open;
};
