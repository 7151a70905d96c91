// The Excel export over libxlsxwriter in constant-memory mode: rows go to disk as they are written.
#include "XlsxExport.h"

#include <cmath>
#include <vector>

#include "CatalogueInput.h"
#include "CellText.h"
#include "Utf8.h"

namespace {

// Gives the folder that holds the workbook's path, "." when there is no slash, for libxlsxwriter's
// temporary files.
std::string Folder(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Characters in Excel's measure: UTF-16 units of the text as the viewer shows it.
std::size_t ExcelLength(std::string_view text)
{
    // NextCodePoint advances `i` past each character; a code point at or above U+10000 needs a
    // surrogate pair, so it counts as two units.
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t units = 0;
    for (std::size_t i = 0; i < text.size();)
        units += NextCodePoint(bytes, text.size(), i) >= 0x10000 ? 2 : 1;
    return units;
}

std::string Repaired(std::string_view text)
{
    return RepairUtf8(reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Excel reads "_xHHHH_" in a text as the character U+HHHH (the form control characters are
// written in), so a text that holds such a form itself gets its underscore written as "_x005F_".
std::string WithEscapeFormsKept(std::string text)
{
    // A text with no "_x" in it is returned as it is, without copying.
    std::size_t at = text.find("_x");
    if (at == std::string::npos)
        return text;
    std::string out;
    std::size_t from = 0;
    // An escape form needs seven bytes: "_x", four hex digits and '_'. For "a_x0041_b" the result
    // is "a_x005F_x0041_b", because only the form's first underscore is replaced.
    for (; at != std::string::npos; at = text.find("_x", at + 1)) {
        if (at + 7 > text.size() || text[at + 6] != '_' || !IsHexDigit(text[at + 2]) || !IsHexDigit(text[at + 3]) ||
            !IsHexDigit(text[at + 4]) || !IsHexDigit(text[at + 5]))
            continue;
        out.append(text, from, at - from);
        out += "_x005F_";
        // Only the underscore is skipped, so the "x0041_" that follows is copied unchanged in the
        // next append.
        from = at + 1;
    }
    out.append(text, from, std::string::npos);
    return out;
}

// A text as Excel is to show it: invalid UTF-8 as U+FFFD, escape forms kept.
std::string CellString(std::string_view text)
{
    return WithEscapeFormsKept(Repaired(text));
}

std::string Grouped(std::size_t value)
{
    // 1048576 becomes "1048,576" and then "1,048,576"; the loop stops once three or fewer digits
    // are left in front of the last comma.
    std::string digits = std::to_string(value);
    for (std::size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, ",");
    return digits;
}

// The first cell over the cell limit, as "row R, column C" (the table's own numbering), if any.
std::optional<std::string> LongTextCell(const ExportTable& table)
{
    const TableView& view = table.View();
    // When no column holds text, only row names need to be measured.
    bool hasText = false;
    for (const ColumnDescriptor& column : view.Columns())
        hasText = hasText || column.type == ColumnTypeText;
    for (std::size_t row = 0; row < view.RowCount(); ++row) {
        if (table.names) {
            const auto name = RowNameOf(*table.names, row);
            // The byte count is checked first because the number of UTF-16 units is never larger
            // than the number of bytes, so most names skip the slower count.
            if (name && name->size() > kExcelMaxCellCharacters && ExcelLength(*name) > kExcelMaxCellCharacters)
                return "row " + std::to_string(row + 1) + ", _name";
        }
        if (!hasText)
            continue;
        std::optional<std::string> found;
        view.VisitRow(row, [&](std::size_t column, const CellBytes& cell) {
            // A cell of fewer bytes cannot have more characters.
            if (found || cell.type != ColumnTypeText || cell.size <= kExcelMaxCellCharacters)
                return;
            const std::string_view text(reinterpret_cast<const char*>(cell.data), cell.size);
            if (ExcelLength(text) > kExcelMaxCellCharacters)
                found = "row " + std::to_string(row + 1) + ", column " + std::to_string(column + 1);
        });
        // VisitRow still visits the rest of the row, but the lambda returns early once a cell has
        // been found, so the first long cell is the one reported.
        if (found)
            return found;
    }
    return std::nullopt;
}

}  // namespace

// Rows are checked first, then columns, then text length, and the first problem found is the one
// reported; the column count adds the leading columns (_nRow and possibly _name) to the cell
// columns.
std::optional<std::string> ExcelLimitProblem(const ExportTable& table)
{
    const std::size_t rows = table.View().RowCount();
    if (rows > kExcelMaxDataRows)
        return "too many rows for Excel: " + Grouped(rows) + ", a sheet holds " + Grouped(kExcelMaxDataRows) +
               " below its header";
    const std::size_t columns = table.LeadingColumns().size() + table.View().ColumnCount();
    if (columns > kExcelMaxColumns)
        return "too many columns for Excel: " + Grouped(columns) + " with _nRow, a sheet holds " + Grouped(kExcelMaxColumns);
    if (const auto cell = LongTextCell(table))
        return "text too long for Excel at " + *cell + ": a cell holds at most " + Grouped(kExcelMaxCellCharacters) +
               " characters";
    return std::nullopt;
}

// `room` is measured in UTF-16 units; characters Excel refuses in sheet names become '_', so "a:b"
// gives "a_b", and an empty result gives "Sheet".
std::string SheetNameBase(const std::string& stem, std::size_t room)
{
    const std::string text = Repaired(stem);
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    std::string name;
    std::size_t units = 0;
    for (std::size_t i = 0; i < text.size();) {
        char32_t code = NextCodePoint(bytes, text.size(), i);
        const std::size_t width = code >= 0x10000 ? 2 : 1;
        if (units + width > room)
            break;
        units += width;
        if (code == '[' || code == ']' || code == ':' || code == '*' || code == '?' || code == '/' || code == '\\')
            code = '_';
        AppendUtf8(code, name);
    }
    // A sheet name may not start or end with an apostrophe.
    if (!name.empty() && name.front() == '\'')
        name.front() = '_';
    if (!name.empty() && name.back() == '\'')
        name.back() = '_';
    return name.empty() ? "Sheet" : name;
}

XlsxExport::XlsxExport(const std::string& path, std::string name, bool zip64)
    : m_name(std::move(name)), m_temporaryFolder(Folder(path))
{
    lxw_workbook_options options{};
    // In constant-memory mode each row is flushed once the next row starts, so cells must be
    // written row by row in order, as WriteRows does.
    options.constant_memory = LXW_TRUE;
    // Rows wait on disk beside the output rather than in a /tmp that may be memory.
    options.tmpdir = m_temporaryFolder.data();
    options.use_zip64 = zip64 ? LXW_TRUE : LXW_FALSE;
    m_workbook = workbook_new_opt(path.c_str(), &options);
    if (!m_workbook)
        throw OutputError(m_name + ": cannot create the workbook");
    m_headerFormat = workbook_add_format(m_workbook);
    format_set_bold(m_headerFormat);
}

XlsxExport::~XlsxExport()
{
    // A workbook not finished is still closed to free it; the caller throws its file away.
    if (m_workbook)
        workbook_close(m_workbook);
}

void XlsxExport::Fail(lxw_error error)
{
    throw OutputError(m_name + ": cannot write the workbook: " + lxw_strerror(error));
}

std::string XlsxExport::SheetName(const std::string& stem)
{
    // When the base is already taken, suffixes "_2", "_3" and so on are tried, with the base
    // shortened so that base and suffix together still fit kExcelMaxSheetName.
    const std::string base = SheetNameBase(stem);
    if (!m_sheetNames.IsTaken(base))
        return m_sheetNames.Take(base);
    for (unsigned n = 2;; ++n) {
        const std::string suffix = "_" + std::to_string(n);
        const std::string name = SheetNameBase(base, kExcelMaxSheetName - suffix.size()) + suffix;
        if (!m_sheetNames.IsTaken(name))
            return m_sheetNames.Take(name);
    }
}

void XlsxExport::AddTable(const ExportTable& table, const std::string& stem, Progress& progress)
{
    // The table is checked before its sheet is added, so a refused table leaves nothing in the
    // workbook.
    if (const auto problem = ExcelLimitProblem(table))
        throw TableRefused(*problem);
    const std::string name = SheetName(stem);
    lxw_worksheet* sheet = workbook_add_worksheet(m_workbook, name.c_str());
    if (!sheet)
        throw OutputError(m_name + ": cannot add the sheet " + name);
    // Freezing keeps the header row and the _nRow column in view while scrolling.
    worksheet_freeze_panes(sheet, 1, 1);
    WriteHeader(sheet, table);
    progress.Start(FileNameOf(table.input.Path()), table.View().RowCount());
    WriteRows(sheet, table, progress);
}

void XlsxExport::WriteHeader(lxw_worksheet* sheet, const ExportTable& table)
{
    // The header goes in row 0 in the bold format made by the constructor.
    const std::vector<std::string> labels = table.Labels();
    for (std::size_t k = 0; k < labels.size(); ++k)
        Check(worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(k), CellString(labels[k]).c_str(), m_headerFormat));
}

void XlsxExport::WriteRows(lxw_worksheet* sheet, const ExportTable& table, Progress& progress)
{
    const TableView& view = table.View();
    const lxw_col_t firstCell = table.names ? 2 : 1;
    // A single buffer is reused for every text cell instead of allocating one per cell.
    std::string text;
    for (std::size_t row = 0; row < view.RowCount(); ++row) {
        // Data rows start at 1 because row 0 holds the header.
        const auto line = static_cast<lxw_row_t>(row + 1);
        Check(worksheet_write_number(sheet, line, 0, view.RowId(row), nullptr));
        if (table.names) {
            // A row without a name leaves its _name cell empty.
            if (const auto name = RowNameOf(*table.names, row)) {
                text = CellString(*name);
                Check(worksheet_write_string(sheet, line, 1, text.c_str(), nullptr));
            }
        }
        view.VisitRow(row, [&](std::size_t column, const CellBytes& cell) {
            const auto at = static_cast<lxw_col_t>(firstCell + column);
            if (cell.type == ColumnTypeText) {
                text = CellString(std::string_view(reinterpret_cast<const char*>(cell.data), cell.size));
                Check(worksheet_write_string(sheet, line, at, text.c_str(), nullptr));
            } else if (IsNumberType(cell.type)) {
                Check(worksheet_write_number(sheet, line, at, LoadUnsigned(cell.data), nullptr));
            } else {
                const float value = LoadReal(cell.data);
                // Excel has no number for these: the texts JSON uses.
                if (std::isnan(value))
                    Check(worksheet_write_string(sheet, line, at, "NaN", nullptr));
                else if (std::isinf(value))
                    Check(worksheet_write_string(sheet, line, at, value > 0 ? "Infinity" : "-Infinity", nullptr));
                else
                    Check(worksheet_write_number(sheet, line, at, value, nullptr));
            }
        });
        // Progress is reported in input rows, against the total given to Start.
        progress.Update(row);
    }
}

void XlsxExport::Finish()
{
    const lxw_error error = workbook_close(m_workbook);
    // The handle is cleared before Check can throw, so the destructor never closes the workbook a
    // second time.
    m_workbook = nullptr;
    Check(error);
}
