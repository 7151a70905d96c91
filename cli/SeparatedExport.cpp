// CSV and TSV: one pass over each row's bytes, cells appended straight into the output buffer.
#include <array>

#include "CatalogueInput.h"
#include "CellText.h"
#include "TextExport.h"
#include "Utf8.h"

namespace {

// What a byte asks of a field: quoting or escaping (Special), or a look at its UTF-8 (High).
enum ByteClass : unsigned char { Plain = 0, Special = 1, High = 2 };

using ByteClasses = std::array<unsigned char, 256>;

ByteClasses MakeClasses(std::string_view special)
{
    ByteClasses classes{};
    for (unsigned c = 0x80; c < 256; ++c)
        classes[c] = High;
    for (const char c : special)
        classes[static_cast<unsigned char>(c)] = Special;
    return classes;
}

const ByteClasses kCsvClasses = MakeClasses(",\"\r\n");
const ByteClasses kTsvClasses = MakeClasses("\t\r\n\\");

unsigned ClassesOf(std::string_view text, const ByteClasses& classes)
{
    unsigned seen = 0;
    for (const char c : text)
        seen |= classes[static_cast<unsigned char>(c)];
    return seen;
}

void AppendQuoted(std::string& out, std::string_view text)
{
    out += '"';
    for (const char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

void AppendEscaped(std::string& out, std::string_view text)
{
    for (const char c : text) {
        switch (c) {
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        case '\\': out += "\\\\"; break;
        default: out += c;
        }
    }
}

// A text as the viewer shows it, quoted or escaped as the kind asks.
void AppendText(std::string& out, std::string_view text, Separated kind)
{
    const ByteClasses& classes = kind == Separated::Csv ? kCsvClasses : kTsvClasses;
    const unsigned seen = ClassesOf(text, classes);
    if (seen == Plain) {
        out += text;
        return;
    }
    std::string repaired;
    if (seen & High) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
        if (!IsValidUtf8(bytes, text.size())) {
            repaired = RepairUtf8(bytes, text.size());
            text = repaired;
        }
    }
    if (!(seen & Special))
        out += text;
    else if (kind == Separated::Csv)
        AppendQuoted(out, text);
    else
        AppendEscaped(out, text);
}

void AppendHeader(std::string& out, const ExportTable& table, Separated kind)
{
    const char separator = kind == Separated::Csv ? ',' : '\t';
    bool first = true;
    for (const std::string& label : table.Labels()) {
        if (!first)
            out += separator;
        first = false;
        AppendText(out, label, kind);
    }
    out += '\n';
}

}  // namespace

void AppendCsvField(std::string& out, std::string_view text)
{
    AppendText(out, text, Separated::Csv);
}

void AppendTsvField(std::string& out, std::string_view text)
{
    AppendText(out, text, Separated::Tsv);
}

void WriteSeparated(const ExportTable& table, Separated kind, bool bom, ByteSink& out, Progress& progress)
{
    const char separator = kind == Separated::Csv ? ',' : '\t';
    std::string& buffer = out.Buffer();
    if (bom)
        buffer += "\xEF\xBB\xBF";
    AppendHeader(buffer, table, kind);
    const TableView& view = table.View();
    CellTextBuffer number;
    for (std::size_t row = 0; row < view.RowCount(); ++row) {
        buffer += RowIdTextOf(view.RowId(row), number);
        if (table.names) {
            buffer += separator;
            if (const auto name = RowNameOf(*table.names, row))
                AppendText(buffer, *name, kind);
        }
        view.VisitRow(row, [&](std::size_t, const CellBytes& cell) {
            buffer += separator;
            if (cell.type == ColumnTypeText)
                AppendText(buffer, CellTextOf(cell, number), kind);
            else
                buffer += CellTextOf(cell, number);  // digits, '.', '-', "nan", "inf": nothing to quote
        });
        buffer += '\n';
        out.MaybeFlush();
        progress.Update(row);
    }
    out.Flush();
}
