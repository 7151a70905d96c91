// The menu a right-click on a cell shows.
#pragma once

#include <memory>

class wxMenu;

// Its entries send wxID_COPY, ID_COPYWITHLABELS, wxID_SELECTALL, wxID_FIND and ID_CELLDETAILS.
std::unique_ptr<wxMenu> MakeCellContextMenu();
