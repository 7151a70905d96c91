// The plain text report, for reading in a terminal: one line per column change and per row,
// each changed cell on a line of its own under its row.
#include "DiffFormats.h"
#include "Utf8.h"

namespace {

constexpr char kHex[] = "0123456789abcdef";

// A text on one line: invalid UTF-8 as U+FFFD, control characters as C escapes (a line feed
// as \n), an empty text as "" so that it can be seen.
void AppendShown(std::string& out, std::string_view text)
{
    if (text.empty()) {
        out += "\"\"";
        return;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = bytes[i];
        if (c >= 0x20 && c != 0x7F) {
            // Valid UTF-8 encodes back to the same bytes; bytes that are none become U+FFFD.
            AppendUtf8(NextCodePoint(bytes, text.size(), i), out);
            continue;
        }
        ++i;
        switch (c) {
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
}

void AppendRowLine(std::string& out, char mark, std::uint32_t id, const std::optional<std::string_view>& name)
{
    out += mark;
    out += " row ";
    out += UnsignedText(id);
    if (name) {
        out += ' ';
        AppendShown(out, *name);
    }
    out += '\n';
}

void AppendColumnLine(std::string& out, const char* mark, const std::string& key)
{
    out += mark;
    AppendShown(out, key);
}

void AppendColumns(std::string& out, const DiffReport& report)
{
    const TableDiff& diff = report.Diff();
    for (const std::uint32_t k : diff.addedColumns) {
        AppendColumnLine(out, "+ column ", report.OfNew(k).key);
        out += '\n';
    }
    for (const std::uint32_t k : diff.removedColumns) {
        AppendColumnLine(out, "- column ", report.OfOld(k).key);
        out += '\n';
    }
    for (const std::uint32_t match : diff.retypedColumns) {
        const ColumnMatch& column = diff.matchedColumns[match];
        AppendColumnLine(out, "~ column ", report.OfMatch(match).key);
        out += ": type " + std::to_string(report.Old().Columns()[column.oldColumn].type) + " -> " +
               std::to_string(report.New().Columns()[column.newColumn].type) + "\n";
    }
}

void AppendChangedCells(std::string& out, const DiffReport& report, const ChangedRow& row)
{
    CellTextBuffer oldBuffer;
    CellTextBuffer newBuffer;
    for (const std::uint32_t match : report.Diff().CellsOf(row)) {
        const CellChangeText texts =
            ChangedCellText(report.Old(), report.New(), row, report.Diff().matchedColumns[match], oldBuffer, newBuffer);
        AppendColumnLine(out, "    ", report.OfMatch(match).key);
        out += ": ";
        AppendShown(out, texts.oldText);
        out += " -> ";
        AppendShown(out, texts.newText);
        out += '\n';
    }
}

}  // namespace

void WriteDiffText(const DiffReport& report, ByteSink& out)
{
    std::string& buffer = out.Buffer();
    buffer += report.Summary();
    buffer += '\n';
    AppendColumns(buffer, report);
    report.VisitNewRows([&](std::uint32_t row, const ChangedRow* changed) {
        AppendRowLine(buffer, changed ? '~' : '+', report.New().RowId(row), report.NewRowName(row));
        if (changed)
            AppendChangedCells(buffer, report, *changed);
        out.MaybeFlush();
    });
    for (const std::uint32_t row : report.Diff().removedRows) {
        AppendRowLine(buffer, '-', report.Old().RowId(row), report.OldRowName(row));
        out.MaybeFlush();
    }
}
