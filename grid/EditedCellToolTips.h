// Tooltips on edited cells: the text the file holds, since the grid shows the edit.
#pragma once

#include <functional>

#include <wx/string.h>

class TableGrid;
class TableGridModel;

// The tooltip of cell (row, col), or an empty text when it is not edited.
wxString EditedCellToolTip(const TableGridModel& model, int row, int col);

// Shows it as the mouse moves over the grid's cells. `model` gives the model of the table the
// grid shows, or null; it must outlive the grid.
void AttachEditedCellToolTips(TableGrid& grid, std::function<const TableGridModel*()> model);
