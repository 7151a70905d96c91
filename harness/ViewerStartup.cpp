// Starting and reaching the viewer in this process.
#include "ViewerStartup.h"

#include <cstdio>

#include <wx/app.h>
#include <wx/init.h>

#include "FileReader.h"
#include "MainFrame.h"
#include "QRBEditor.h"
#include "TableGrid.h"

bool StartViewer(int& argc, char** argv)
{
    // The instance must be set before wxEntryStart, which initialises the toolkit around it.
    wxApp::SetInstance(new QRBEditor());
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "cannot initialise the toolkit (is there a display?)\n");
        return false;
    }
    if (!wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "the viewer did not start\n");
        // A failed OnInit still needs the cleanup that matches wxEntryStart.
        wxEntryCleanup();
        return false;
    }
    return true;
}

void StopViewer()
{
    // OnExit runs while the toolkit is still initialised, before the cleanup.
    wxTheApp->OnExit();
    wxEntryCleanup();
}

QRBEditor& App()
{
    // Valid only after StartViewer installed a QRBEditor; this and the accessors below dereference
    // without checking.
    return *static_cast<QRBEditor*>(wxTheApp);
}

MainFrame& Frame()
{
    return *App().m_mainFrame;
}

FileReader& Reader()
{
    return *App().m_fileReader;
}

TableGrid& Grid()
{
    return *Frame().m_gridExt;
}
