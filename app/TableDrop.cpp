// A drop of one or more files opens the first.
#include "TableDrop.h"

bool TableDropTarget::OnDropFiles(wxCoord, wxCoord, const wxArrayString& files)
{
    if (files.empty())
        return false;
    m_open(files[0]);
    return true;
}
