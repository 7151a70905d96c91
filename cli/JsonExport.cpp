// JSON and JSON lines: each row an object keyed by the column keys, the keys escaped once.
#include "CatalogueInput.h"
#include "CellText.h"
#include "JsonText.h"
#include "TextExport.h"

namespace {

// `"key":` for each key, the first without a comma before it.
std::vector<std::string> KeyPrefixes(const ExportTable& table)
{
    // Keys _nRow, _name and id give `"_nRow":`, `,"_name":` and `,"id":`. These are escaped once
    // per table and then reused for every row.
    std::vector<std::string> prefixes;
    bool first = true;
    for (const std::string& key : table.Keys()) {
        std::string prefix = first ? "" : ",";
        first = false;
        AppendJsonString(prefix, key);
        prefix += ':';
        prefixes.push_back(std::move(prefix));
    }
    return prefixes;
}

void AppendCell(std::string& out, const CellBytes& cell)
{
    // Text cells become JSON strings and number types become unsigned integers; every other type
    // is written as a real.
    if (cell.type == ColumnTypeText)
        AppendJsonString(out, std::string_view(reinterpret_cast<const char*>(cell.data), cell.size));
    else if (IsNumberType(cell.type))
        AppendJsonUnsigned(out, LoadUnsigned(cell.data));
    else
        AppendJsonReal(out, LoadReal(cell.data));
}

}  // namespace

void WriteJson(const ExportTable& table, bool lines, ByteSink& out, Progress& progress)
{
    const std::vector<std::string> prefixes = KeyPrefixes(table);
    // The table's own columns start after _nRow, and after _name too when rows are named, so
    // column 0 uses prefixes[1] or prefixes[2].
    const std::size_t firstCell = table.names ? 2 : 1;
    const TableView& view = table.View();
    std::string& buffer = out.Buffer();
    if (!lines)
        buffer += view.RowCount() == 0 ? "[" : "[\n";
    for (std::size_t row = 0; row < view.RowCount(); ++row) {
        if (!lines && row > 0)
            buffer += ",\n";
        buffer += '{';
        buffer += prefixes[0];
        AppendJsonUnsigned(buffer, view.RowId(row));
        if (table.names) {
            buffer += prefixes[1];
            // A row that has no name in the catalogue is given null, so every object still has the
            // _name key.
            if (const auto name = RowNameOf(*table.names, row))
                AppendJsonString(buffer, *name);
            else
                buffer += "null";
        }
        view.VisitRow(row, [&](std::size_t column, const CellBytes& cell) {
            buffer += prefixes[firstCell + column];
            AppendCell(buffer, cell);
        });
        // In JSON lines each object ends its own line and there are no commas between rows.
        buffer += lines ? "}\n" : "}";
        // The sink may write after each row; the final Flush writes out whatever is left.
        out.MaybeFlush();
        progress.Update(row);
    }
    if (!lines)
        buffer += view.RowCount() == 0 ? "]\n" : "\n]\n";
    out.Flush();
}
