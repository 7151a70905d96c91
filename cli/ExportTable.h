// One table as every export format sees it: the decoded table, its row names when it has a
// _name column, and the names of its columns.
#pragma once

#include <string>
#include <vector>

#include "ColumnKeys.h"
#include "InputTable.h"
#include "RowNaming.h"

inline constexpr const char* kRowIdColumn = "_nRow";
inline constexpr const char* kRowNameColumn = "_name";

struct ExportTable {
    const InputTable& input;
    const RowNaming* names;  // null when there is no _name column

    const TableView& View() const { return input.View(); }
    std::vector<std::string> LeadingColumns() const
    {
        return names ? std::vector<std::string>{kRowIdColumn, kRowNameColumn} : std::vector<std::string>{kRowIdColumn};
    }
    // The header as the viewer labels it: _nRow, _name, then each column's label.
    std::vector<std::string> Labels() const
    {
        std::vector<std::string> labels = LeadingColumns();
        labels.insert(labels.end(), input.Labels().begin(), input.Labels().end());
        return labels;
    }
    // The same made unique, for formats that key by name (see ColumnKeys.h).
    std::vector<std::string> Keys() const { return ColumnKeys(LeadingColumns(), input.Labels()); }
};
