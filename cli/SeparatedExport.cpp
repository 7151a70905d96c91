// CSV and TSV: one pass over each row's bytes, cells written straight into the output block.
#include <array>
#include <cstdint>
#include <cstring>

#include "BlockWriter.h"
#include "CatalogueInput.h"
#include "CellText.h"
#include "TextExport.h"
#include "Utf8.h"

namespace {

// What a byte asks of a field: quoting or escaping (Special), or a look at its UTF-8 (High).
enum ByteClass : unsigned char { Plain = 0, Special = 1, High = 2 };

// The four bytes that make a field need quoting (CSV) or escaping (TSV).
using SpecialBytes = std::array<unsigned char, 4>;
constexpr SpecialBytes kCsvSpecial = {',', '"', '\r', '\n'};
constexpr SpecialBytes kTsvSpecial = {'\t', '\r', '\n', '\\'};

constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

// Whether any of the eight bytes in `word` is zero (a borrow can only spread from a real zero).
constexpr bool HasZeroByte(std::uint64_t word)
{
    return ((word - kOnes) & ~word & kHighBits) != 0;
}

bool HasSpecial(std::uint64_t word, const SpecialBytes& special)
{
    return HasZeroByte(word ^ (kOnes * special[0])) || HasZeroByte(word ^ (kOnes * special[1])) ||
           HasZeroByte(word ^ (kOnes * special[2])) || HasZeroByte(word ^ (kOnes * special[3]));
}

unsigned ClassOf(unsigned char c, const SpecialBytes& special)
{
    if (c >= 0x80)
        return High;
    return c == special[0] || c == special[1] || c == special[2] || c == special[3] ? Special : Plain;
}

// Eight bytes at a time: most texts are short runs of plain ASCII or of Chinese.
unsigned ClassesOf(std::string_view text, const SpecialBytes& special)
{
    unsigned seen = 0;
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, sizeof(word));
        if (word & kHighBits)
            seen |= High;
        if (HasSpecial(word, special))
            seen |= Special;
    }
    for (; i < text.size(); ++i)
        seen |= ClassOf(static_cast<unsigned char>(text[i]), special);
    return seen;
}

// A text's worst growth: each byte that starts no valid UTF-8 becomes U+FFFD (3 bytes); a quote
// is doubled and an escaped character takes two; CSV adds two quotes around.
std::size_t TextRoom(std::size_t size)
{
    return 3 * size + 2;
}

char* PutQuoted(char* out, std::string_view text)
{
    *out++ = '"';
    for (const char c : text) {
        if (c == '"')
            *out++ = '"';
        *out++ = c;
    }
    *out++ = '"';
    return out;
}

char* PutEscaped(char* out, std::string_view text)
{
    for (const char c : text) {
        const char* escape = c == '\t' ? "\\t" : c == '\r' ? "\\r" : c == '\n' ? "\\n" : c == '\\' ? "\\\\" : nullptr;
        if (escape) {
            *out++ = escape[0];
            *out++ = escape[1];
        } else {
            *out++ = c;
        }
    }
    return out;
}

// A text as the viewer shows it, quoted or escaped as the kind asks; `out` has TextRoom(size).
char* PutText(char* out, std::string_view text, Separated kind)
{
    const unsigned seen = ClassesOf(text, kind == Separated::Csv ? kCsvSpecial : kTsvSpecial);
    if (seen == Plain) {
        std::memcpy(out, text.data(), text.size());
        return out + text.size();
    }
    std::string repaired;
    if (seen & High) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
        if (!IsValidUtf8(bytes, text.size())) {
            repaired = RepairUtf8(bytes, text.size());
            text = repaired;
        }
    }
    if (!(seen & Special)) {
        std::memcpy(out, text.data(), text.size());
        return out + text.size();
    }
    return kind == Separated::Csv ? PutQuoted(out, text) : PutEscaped(out, text);
}

void AppendText(std::string& out, std::string_view text, Separated kind)
{
    const std::size_t size = out.size();
    out.resize(size + TextRoom(text.size()));
    char* end = PutText(out.data() + size, text, kind);
    out.resize(static_cast<std::size_t>(end - out.data()));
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
    std::string header = bom ? "\xEF\xBB\xBF" : "";
    AppendHeader(header, table, kind);
    out.Append(header);
    // Rows go straight into a block through a pointer: this is the loop that sets the speed of
    // the export, and appending to a string costs a check and a call per piece.
    BlockWriter block(out);
    char* at = block.Start();
    const TableView& view = table.View();
    for (std::size_t row = 0; row < view.RowCount(); ++row) {
        at = block.Room(at, kMaxNumberTextSize);
        at += FormatUnsigned(view.RowId(row), at);
        if (table.names) {
            const auto name = RowNameOf(*table.names, row);
            at = block.Room(at, 1 + (name ? TextRoom(name->size()) : 0));
            *at++ = separator;
            if (name)
                at = PutText(at, *name, kind);
        }
        view.VisitRow(row, [&](std::size_t, const CellBytes& cell) {
            if (cell.type == ColumnTypeText) {
                at = block.Room(at, 1 + TextRoom(cell.size));
                *at++ = separator;
                at = PutText(at, std::string_view(reinterpret_cast<const char*>(cell.data), cell.size), kind);
                return;
            }
            // Digits, '.', '-', "nan", "inf": nothing to quote.
            at = block.Room(at, 1 + kMaxRealTextSize);
            *at++ = separator;
            at += IsNumberType(cell.type) ? FormatUnsigned(LoadUnsigned(cell.data), at) : FormatReal(LoadReal(cell.data), at);
        });
        at = block.Room(at, 1);
        *at++ = '\n';
        progress.Update(row);
    }
    block.Finish(at);
}
