// The JSON report, for programs: column and row changes, then each changed row with its cells'
// old and new texts as strings (the texts the viewer shows, which the comparison is about).
#include "DiffFormats.h"
#include "JsonText.h"

namespace {

// `old` picks the index space, old-table columns for removals and new-table columns for additions.
// An empty list gives `[]`.
void AppendKeyList(std::string& out, const DiffReport& report, const std::vector<std::uint32_t>& columns, bool old)
{
    out += '[';
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i > 0)
            out += ", ";
        AppendJsonString(out, (old ? report.OfOld(columns[i]) : report.OfNew(columns[i])).key);
    }
    out += ']';
}

// The types are written as their raw numbers from each table's column metadata, not as names as in
// the HTML report.
void AppendRetyped(std::string& out, const DiffReport& report)
{
    const TableDiff& diff = report.Diff();
    out += '[';
    for (std::size_t i = 0; i < diff.retypedColumns.size(); ++i) {
        const std::uint32_t match = diff.retypedColumns[i];
        const ColumnMatch& column = diff.matchedColumns[match];
        out += i > 0 ? ", {\"column\": " : "{\"column\": ";
        AppendJsonString(out, report.OfMatch(match).key);
        out += ", \"old\": " + std::to_string(report.Old().Columns()[column.oldColumn].type);
        out += ", \"new\": " + std::to_string(report.New().Columns()[column.newColumn].type) + "}";
    }
    out += ']';
}

// Writes the tables' row ids, not the row indices. It calls `MaybeFlush` inside the loop because
// these lists can be long; the buffer is sent in order, so flushing mid-array keeps the JSON
// whole.
void AppendIds(std::string& out, const TableView& table, const std::vector<std::uint32_t>& rows, ByteSink& sink)
{
    out += '[';
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0)
            out += ", ";
        AppendJsonUnsigned(out, table.RowId(rows[i]));
        sink.MaybeFlush();
    }
    out += ']';
}

void AppendChangedRow(std::string& out, const DiffReport& report, const ChangedRow& row)
{
    out += "{\"row\": ";
    AppendJsonUnsigned(out, report.New().RowId(row.newRow));
    out += ", \"name\": ";
    // `name` is null when the row has no name, which is always the case when no naming was given.
    if (const auto name = report.NewRowName(row.newRow))
        AppendJsonString(out, *name);
    else
        out += "null";
    out += ", \"cells\": [";
    CellTextBuffer oldBuffer;
    CellTextBuffer newBuffer;
    bool first = true;
    // Only the row's changed matches appear, each with both texts; the two buffers are reused from
    // one cell to the next.
    for (const std::uint32_t match : report.Diff().CellsOf(row)) {
        const CellChangeText texts =
            ChangedCellText(report.Old(), report.New(), row, report.Diff().matchedColumns[match], oldBuffer, newBuffer);
        out += first ? "{\"column\": " : ", {\"column\": ";
        first = false;
        AppendJsonString(out, report.OfMatch(match).key);
        out += ", \"old\": ";
        AppendJsonString(out, texts.oldText);
        out += ", \"new\": ";
        AppendJsonString(out, texts.newText);
        out += '}';
    }
    out += "]}";
}

}  // namespace

// Everything is appended to the sink's buffer, with each changed row on its own indented line.
void WriteDiffJson(const DiffReport& report, ByteSink& out)
{
    const TableDiff& diff = report.Diff();
    std::string& buffer = out.Buffer();
    buffer += "{\"columns\": {\"added\": ";
    AppendKeyList(buffer, report, diff.addedColumns, false);
    buffer += ", \"removed\": ";
    AppendKeyList(buffer, report, diff.removedColumns, true);
    buffer += ", \"retyped\": ";
    AppendRetyped(buffer, report);
    buffer += "},\n \"rows\": {\"added\": ";
    AppendIds(buffer, report.New(), diff.addedRows, out);
    buffer += ", \"removed\": ";
    AppendIds(buffer, report.Old(), diff.removedRows, out);
    buffer += "},\n \"changed\": [";
    for (std::size_t i = 0; i < diff.changedRows.size(); ++i) {
        buffer += i > 0 ? ",\n  " : "\n  ";
        AppendChangedRow(buffer, report, diff.changedRows[i]);
        out.MaybeFlush();
    }
    // With no changed rows the array closes inline, ending `"changed": []}`. Otherwise the closing
    // bracket goes on its own line.
    buffer += diff.changedRows.empty() ? "]}\n" : "\n ]}\n";
}
