// Tooltips on the grid's labels: the whole text of a label that is cut off, and for a row named
// from the catalogue its _NameID value and the catalogue file it came from.
#pragma once

#include <functional>

#include <wx/string.h>

class FileReader;
class TableGrid;

// The tooltip of row `row`'s label, or an empty text when it needs none.
wxString RowLabelToolTip(TableGrid& grid, const FileReader& reader, int row);
// The tooltip of column `col`'s label (cut off where it is drawn), or an empty text.
wxString ColumnLabelToolTip(TableGrid& grid, int col);

// Shows them as the mouse moves over the row and column label windows. `reader` gives the loader
// of the table the grid shows, or null; both must outlive the grid's label windows.
void AttachLabelToolTips(TableGrid& grid, std::function<const FileReader*()> reader);
