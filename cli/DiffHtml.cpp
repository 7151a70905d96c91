// The HTML report: one page with nothing outside it (styles inline, no fonts, scripts or
// images), to read in a browser or paste into a wiki as patch notes. A summary and the column
// changes, then tables of the added, removed and changed rows; a changed cell shows its old
// text struck through and its new text emphasised.
#include <vector>

#include "DiffFormats.h"
#include "Utf8.h"

namespace {

// The stylesheet inlined into the page's `<style>`. Its classes are the ones the writer emits:
// files, summary, columns, scroll, id, added, removed, same, changed and empty. `del` and `ins`
// mark a changed cell's old and new texts. `pre-wrap` keeps visible the tabs and newlines that
// `AppendEscaped` lets through.
constexpr const char* kStyle =
    "body{font-family:system-ui,\"Segoe UI\",\"Noto Sans CJK SC\",\"Microsoft YaHei\",sans-serif;"
    "margin:24px;color:#1f2328;background:#fff;line-height:1.4}"
    "h1{font-size:1.5em;margin:0 0 4px}"
    "h2{font-size:1.15em;margin:28px 0 8px;padding-bottom:4px;border-bottom:1px solid #d0d7de}"
    ".files{color:#57606a;margin:0 0 14px}"
    ".summary{display:inline-block;margin:0;padding:8px 14px;background:#f6f8fa;border:1px solid #d0d7de;"
    "border-radius:6px;font-weight:600}"
    "ul.columns{margin:6px 0;padding-left:22px}"
    ".scroll{overflow-x:auto;max-width:100%}"
    "table{border-collapse:collapse;font-size:13px}"
    "th,td{border:1px solid #d0d7de;padding:3px 8px;text-align:left;vertical-align:top;white-space:pre-wrap}"
    "th{background:#f6f8fa;font-weight:600}"
    "td.id{font-variant-numeric:tabular-nums;font-weight:600}"
    "tr.added td{background:#e6ffec}"
    "tr.removed td{background:#ffebe9}"
    "td.same{color:#6e7781}"
    "td.changed{background:#fff8c5}"
    "del{color:#b62324;text-decoration:line-through}"
    "ins{color:#116329;font-weight:700;text-decoration:none}"
    ".empty{color:#8c959f;font-style:italic}"
    "code{font-family:ui-monospace,\"DejaVu Sans Mono\",monospace;background:#f6f8fa;padding:0 3px}";

// Text as HTML: markup characters as entities, invalid UTF-8 as U+FFFD, and control characters
// (which HTML does not allow) as their visible pictures.
void AppendEscaped(std::string& out, std::string_view text)
{
    // Reading the bytes as unsigned makes the test against 0x80 independent of whether `char` is
    // signed.
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = bytes[i];
        if (c >= 0x80) {
            // Valid UTF-8 encodes back to the same bytes; bytes that are none become U+FFFD.
            AppendUtf8(NextCodePoint(bytes, text.size(), i), out);
            continue;
        }
        ++i;
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        // Tab and newline are allowed in HTML text and are kept as they are.
        case '\t':
        case '\n':
            out += static_cast<char>(c);
            break;
        default:
            // Maps the other controls to the Unicode Control Pictures block: 0x00 to 0x1F become
            // U+2400 to U+241F, for example 0x0D becomes U+240D, and DEL becomes U+2421.
            if (c < 0x20)
                AppendUtf8(0x2400 + c, out);
            else if (c == 0x7F)
                AppendUtf8(0x2421, out);
            else
                out += static_cast<char>(c);
        }
    }
}

std::string TypeName(std::int32_t type)
{
    // Any type that is neither text nor a number type is labelled real. The raw type number
    // follows in parentheses, so the exact value is always visible.
    const char* name = type == ColumnTypeText ? "text" : IsNumberType(type) ? "integer" : "real";
    return std::string(name) + " (" + std::to_string(type) + ")";
}

// Uses the same buffer and flush pattern as the CSV writer, but lays the rows out differently.
// Added and removed rows each get a table over all columns of their own table. Changed rows get a
// table over only the matched columns that changed somewhere.
class HtmlDiffWriter {
public:
    HtmlDiffWriter(const DiffReport& report, ByteSink& out)
        : m_report(report), m_diff(report.Diff()), m_out(out), m_buffer(out.Buffer()),
          m_oldCells(report.Old().ColumnCount()), m_newCells(report.New().ColumnCount())
    {
    }

    void Write()
    {
        // Each section returns early when it has nothing to show. The "same" note is written only
        // when the diff reports no difference at all.
        WriteHead();
        WriteColumns();
        WriteAdded();
        WriteRemoved();
        WriteChanged();
        if (!m_diff.Differs())
            m_buffer += "<p>The tables are the same.</p>\n";
        m_buffer += "</body>\n</html>\n";
    }

private:
    // All text from the tables, paths and keys passes through `AppendEscaped`; only the writer's
    // own literal markup is appended directly.
    void Text(std::string_view text) { AppendEscaped(m_buffer, text); }

    void WriteHead()
    {
        // The title names only the new input's file, while the line below shows both full paths.
        const std::string title = "Changes in " + FileNameOf(m_report.NewInput().Path());
        m_buffer += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
        Text(title);
        m_buffer += "</title>\n<style>";
        m_buffer += kStyle;
        m_buffer += "</style>\n</head>\n<body>\n<h1>";
        Text(title);
        m_buffer += "</h1>\n<p class=\"files\">From <code>";
        Text(m_report.OldInput().Path());
        m_buffer += "</code> to <code>";
        Text(m_report.NewInput().Path());
        m_buffer += "</code></p>\n<p class=\"summary\">";
        Text(m_report.Summary());
        m_buffer += "</p>\n";
    }

    // `old` selects whether the indices are old-table columns (removed) or new-table columns
    // (added). The keys come from the report, so they match the other formats. An empty list
    // writes no item.
    void WriteColumnList(const char* what, const std::vector<std::uint32_t>& columns, bool old)
    {
        if (columns.empty())
            return;
        m_buffer += "<li>";
        m_buffer += what;
        m_buffer += ": ";
        for (std::size_t i = 0; i < columns.size(); ++i) {
            m_buffer += i > 0 ? ", <code>" : "<code>";
            Text((old ? m_report.OfOld(columns[i]) : m_report.OfNew(columns[i])).key);
            m_buffer += "</code>";
        }
        m_buffer += "</li>\n";
    }

    void WriteColumns()
    {
        if (!m_diff.ColumnsDiffer())
            return;
        m_buffer += "<h2>Columns</h2>\n<ul class=\"columns\">\n";
        WriteColumnList("Added", m_diff.addedColumns, false);
        WriteColumnList("Removed", m_diff.removedColumns, true);
        // `retypedColumns` holds indices into `matchedColumns`; the types are read from each
        // table's own column metadata.
        for (const std::uint32_t match : m_diff.retypedColumns) {
            const ColumnMatch& column = m_diff.matchedColumns[match];
            m_buffer += "<li>Retyped: <code>";
            Text(m_report.OfMatch(match).key);
            m_buffer += "</code> from " + TypeName(m_report.Old().Columns()[column.oldColumn].type) + " to " +
                        TypeName(m_report.New().Columns()[column.newColumn].type) + "</li>\n";
        }
        m_buffer += "</ul>\n";
    }

    // Leaves the header row open: the caller appends its column headers and then "</tr>". The id
    // header uses the first leading key, while the name header is the literal "Name".
    void StartTable(const char* heading, std::size_t rows)
    {
        m_buffer += "<h2>";
        m_buffer += heading;
        m_buffer += " (" + GroupedNumber(rows) + ")</h2>\n<div class=\"scroll\"><table>\n<tr><th>";
        Text(m_report.LeadingKeys()[0]);
        m_buffer += "</th>";
        if (m_report.Named())
            m_buffer += "<th>Name</th>";
    }

    void HeaderCell(const std::string& key)
    {
        m_buffer += "<th>";
        Text(key);
        m_buffer += "</th>";
    }

    void EndTable() { m_buffer += "</table></div>\n"; }

    // `kind` is raw attribute text with its leading space, such as ` class="added"`, or empty for
    // changed rows. In a named report every row gets a name cell, empty when the row has none, to
    // match the header.
    void StartRow(const char* kind, std::uint32_t id, const std::optional<std::string_view>& name)
    {
        m_buffer += "<tr";
        m_buffer += kind;
        m_buffer += "><td class=\"id\">";
        m_buffer += UnsignedText(id);
        m_buffer += "</td>";
        if (!m_report.Named())
            return;
        m_buffer += "<td>";
        if (name)
            Text(*name);
        m_buffer += "</td>";
    }

    void CellText(std::string_view text)
    {
        // An empty text gets a visible placeholder, so an empty cell is not mistaken for a missing
        // one, including either side of a changed cell.
        if (text.empty()) {
            m_buffer += "<span class=\"empty\">(empty)</span>";
            return;
        }
        Text(text);
    }

    void Cell(const CellBytes& cell, const char* kind = "")
    {
        CellTextBuffer buffer;
        m_buffer += "<td";
        m_buffer += kind;
        m_buffer += '>';
        CellText(CellTextOf(cell, buffer));
        m_buffer += "</td>";
    }

    void Gather(const TableView& table, std::uint32_t row, std::vector<CellBytes>& cells)
    {
        table.VisitRow(row, [&cells](std::size_t k, const CellBytes& cell) { cells[k] = cell; });
    }

    void WriteAdded()
    {
        if (m_diff.addedRows.empty())
            return;
        StartTable("Added rows", m_diff.addedRows.size());
        // An added row shows every column of the new table in its order; `m_newCells` is iterated
        // whole, matching these headers.
        for (std::uint32_t k = 0; k < m_report.New().ColumnCount(); ++k)
            HeaderCell(m_report.OfNew(k).key);
        m_buffer += "</tr>\n";
        for (const std::uint32_t row : m_diff.addedRows) {
            StartRow(" class=\"added\"", m_report.New().RowId(row), m_report.NewRowName(row));
            Gather(m_report.New(), row, m_newCells);
            for (const CellBytes& cell : m_newCells)
                Cell(cell);
            m_buffer += "</tr>\n";
            m_out.MaybeFlush();
        }
        EndTable();
    }

    void WriteRemoved()
    {
        if (m_diff.removedRows.empty())
            return;
        StartTable("Removed rows", m_diff.removedRows.size());
        // Likewise, a removed row shows every column of the old table.
        for (std::uint32_t k = 0; k < m_report.Old().ColumnCount(); ++k)
            HeaderCell(m_report.OfOld(k).key);
        m_buffer += "</tr>\n";
        for (const std::uint32_t row : m_diff.removedRows) {
            StartRow(" class=\"removed\"", m_report.Old().RowId(row), m_report.OldRowName(row));
            Gather(m_report.Old(), row, m_oldCells);
            for (const CellBytes& cell : m_oldCells)
                Cell(cell);
            m_buffer += "</tr>\n";
            m_out.MaybeFlush();
        }
        EndTable();
    }

    // The matched columns with a change in any row, in the new table's order: only those are
    // worth a column in the table of changed rows.
    std::vector<std::uint32_t> ChangedColumns() const
    {
        // One flag per match collapses the repeats of a column changed in many rows. Collecting
        // the flags by ascending index then gives each changed match once.
        std::vector<bool> changed(m_diff.matchedColumns.size(), false);
        for (const std::uint32_t match : m_diff.changedCells)
            changed[match] = true;
        std::vector<std::uint32_t> columns;
        for (std::uint32_t match = 0; match < changed.size(); ++match) {
            if (changed[match])
                columns.push_back(match);
        }
        return columns;
    }

    void ChangedCell(const CellBytes& oldCell, const CellBytes& newCell)
    {
        CellTextBuffer oldBuffer;
        CellTextBuffer newBuffer;
        // The old text goes struck through in `del` and the new one emphasised in `ins`, both
        // inside one highlighted cell.
        m_buffer += "<td class=\"changed\"><del>";
        CellText(CellTextOf(oldCell, oldBuffer));
        m_buffer += "</del> \xE2\x86\x92 <ins>";
        CellText(CellTextOf(newCell, newBuffer));
        m_buffer += "</ins></td>";
    }

    void WriteChanged()
    {
        if (m_diff.changedRows.empty())
            return;
        const std::vector<std::uint32_t> columns = ChangedColumns();
        StartTable("Changed rows", m_diff.changedRows.size());
        for (const std::uint32_t match : columns)
            HeaderCell(m_report.OfMatch(match).key);
        m_buffer += "</tr>\n";
        for (const ChangedRow& row : m_diff.changedRows) {
            // A changed row is identified by its id and name in the new table.
            StartRow("", m_report.New().RowId(row.newRow), m_report.NewRowName(row.newRow));
            Gather(m_report.Old(), row.oldRow, m_oldCells);
            Gather(m_report.New(), row.newRow, m_newCells);
            // Both lists ascend: the row's changed columns are a subset of `columns`.
            const ColumnMatchRange changed = m_diff.CellsOf(row);
            const std::uint32_t* next = changed.begin();
            for (const std::uint32_t match : columns) {
                const ColumnMatch& column = m_diff.matchedColumns[match];
                // `next` advances only when it meets its own column, so each of the row's changes
                // is consumed exactly once. The other columns show the new table's unchanged text,
                // greyed with class "same".
                if (next != changed.end() && *next == match) {
                    ++next;
                    ChangedCell(m_oldCells[column.oldColumn], m_newCells[column.newColumn]);
                } else {
                    Cell(m_newCells[column.newColumn], " class=\"same\"");
                }
            }
            m_buffer += "</tr>\n";
            m_out.MaybeFlush();
        }
        EndTable();
    }

    const DiffReport& m_report;
    const TableDiff& m_diff;
    ByteSink& m_out;
    std::string& m_buffer;
    std::vector<CellBytes> m_oldCells;
    std::vector<CellBytes> m_newCells;
};

}  // namespace

// Builds a temporary writer and runs it, like the CSV report.
void WriteDiffHtml(const DiffReport& report, ByteSink& out)
{
    HtmlDiffWriter(report, out).Write();
}
