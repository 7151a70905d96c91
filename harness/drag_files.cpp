// qrb-drag-files: a small window that drags the files named on its command line, as a file
// manager does, so that end-to-end tests can drop files on the viewer: press the mouse in the
// window, move onto the target and release.
#include <wx/app.h>
#include <wx/dnd.h>
#include <wx/frame.h>
#include <wx/panel.h>

namespace {

class DragFilesApp : public wxApp {
public:
    bool OnInit() override
    {
        if (argc < 2)
            return false;
        for (int i = 1; i < argc; ++i)
            m_files.push_back(argv[i]);
        auto* frame = new wxFrame(nullptr, wxID_ANY, "qrb-drag-files", wxDefaultPosition, wxSize(200, 150));
        auto* panel = new wxPanel(frame);
        // The drag starts once the pressed mouse moves, as in a file manager.
        panel->Bind(wxEVT_MOTION, [this, panel](wxMouseEvent& event) {
            if (!event.Dragging() || m_dragging)
                return;
            m_dragging = true;
            wxFileDataObject data;
            for (const wxString& file : m_files)
                data.AddFile(file);
            wxDropSource source(data, panel);
            source.DoDragDrop(wxDrag_CopyOnly);
            m_dragging = false;
        });
        frame->Show();
        return true;
    }

private:
    wxArrayString m_files;
    bool m_dragging = false;
};

}  // namespace

wxIMPLEMENT_APP(DragFilesApp);
