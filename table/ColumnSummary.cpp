// One pass over a column's cells: counts, distinct values and extremes. Numbers are compared as
// the four bytes they are stored in, texts as their bytes, so nothing is made per cell but a view.
#include "ColumnSummary.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string_view>
#include <utility>

#include "ByteReader.h"
#include "CellText.h"
#include "TableFormat.h"
#include "Utf8.h"

namespace {

// Each NextCodePoint call moves i past one sequence or one invalid byte, so a two-byte 'é' counts
// as one character, and so does each stray byte.
std::size_t CountCharacters(const unsigned char* text, std::size_t size)
{
    std::size_t characters = 0;
    for (std::size_t i = 0; i < size; ++characters)
        NextCodePoint(text, size, i);
    return characters;
}

float AsReal(std::uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

// The words are taken by value, so sorting them leaves the caller's row order intact; ExtremeRows
// needs that order to report rows.
std::size_t CountDistinct(std::vector<std::uint32_t> values)
{
    std::sort(values.begin(), values.end());
    return static_cast<std::size_t>(std::unique(values.begin(), values.end()) - values.begin());
}

// Every cell's four bytes as one word, in row order.
std::vector<std::uint32_t> ColumnWords(const TableView& table, std::size_t gridColumn)
{
    // Column 0 takes the row id; any other column loads its cell's four bytes. This is called only
    // for columns that are not text.
    std::vector<std::uint32_t> words(table.RowCount());
    for (std::size_t row = 0; row < words.size(); ++row)
        words[row] = gridColumn == 0 ? table.RowId(row) : ByteReader::LoadU32(table.Cell(row, gridColumn - 1).data);
    return words;
}

// The first row holding the smallest and the largest word under `less`.
template <typename Less>
std::pair<std::size_t, std::size_t> ExtremeRows(const std::vector<std::uint32_t>& words, Less less)
{
    std::size_t smallest = 0;
    std::size_t largest = 0;
    // The comparisons are strict, so on ties the first row is kept. For values 5, 3, 3, the
    // smallest is row 1.
    for (std::size_t row = 1; row < words.size(); ++row) {
        if (less(words[row], words[smallest]))
            smallest = row;
        if (less(words[largest], words[row]))
            largest = row;
    }
    return {smallest, largest};
}

void SummarizeIntegers(const std::vector<std::uint32_t>& words, ColumnSummary& summary)
{
    const auto [smallest, largest] = ExtremeRows(words, [](std::uint32_t a, std::uint32_t b) { return a < b; });
    summary.smallest = ColumnSummary::Extreme{UnsignedText(words[smallest]), smallest};
    summary.largest = ColumnSummary::Extreme{UnsignedText(words[largest]), largest};
    // Below 2^31 no word has its sign bit set, so the signed order matches the unsigned one and
    // the signed extremes stay empty. A word such as 0xFFFFFFFF forces a second pass, where it
    // reads as -1.
    if (words[largest] < 0x80000000u)
        return;  // every value reads the same signed
    const auto [low, high] = ExtremeRows(words, [](std::uint32_t a, std::uint32_t b) {
        return static_cast<std::int32_t>(a) < static_cast<std::int32_t>(b);
    });
    summary.smallestSigned = ColumnSummary::Extreme{SignedText(words[low]), low};
    summary.largestSigned = ColumnSummary::Extreme{SignedText(words[high]), high};
}

void SummarizeReals(const std::vector<std::uint32_t>& words, ColumnSummary& summary)
{
    // first keeps the value words.size() until a row that is not NaN is found; it then holds that
    // row's index.
    std::size_t first = words.size();
    for (std::size_t row = 0; row < words.size(); ++row) {
        if (std::isnan(AsReal(words[row])))
            ++summary.nan;
        else if (first == words.size())
            first = row;
    }
    if (first == words.size())
        return;  // nothing but NaN
    std::size_t smallest = first;
    std::size_t largest = first;
    // Scanning starts from a value that is not NaN. Any comparison with NaN is false, so no later
    // NaN row can replace the current smallest or largest.
    for (std::size_t row = first + 1; row < words.size(); ++row) {
        const float value = AsReal(words[row]);
        if (value < AsReal(words[smallest]))
            smallest = row;
        if (value > AsReal(words[largest]))
            largest = row;
    }
    // 0.0 and -0.0 compare equal, so whichever comes first stays the extreme.
    summary.smallest = ColumnSummary::Extreme{ShortestRealText(AsReal(words[smallest])), smallest};
    summary.largest = ColumnSummary::Extreme{ShortestRealText(AsReal(words[largest])), largest};
}

// Texts of equal hash are nearly always the same text; the few representatives of a run are
// compared byte for byte, and a run of many different texts (a flood of collisions) is sorted.
std::size_t CountDistinctInRun(std::vector<std::string_view>& run)
{
    // Up to eight different texts in one run are compared one by one. A ninth sorts the whole run
    // and counts the unique views, since string_view compares contents.
    constexpr std::size_t kMostRepresentatives = 8;
    std::vector<std::string_view> representatives;
    for (const std::string_view text : run) {
        if (std::find(representatives.begin(), representatives.end(), text) != representatives.end())
            continue;
        if (representatives.size() == kMostRepresentatives) {
            std::sort(run.begin(), run.end());
            return static_cast<std::size_t>(std::unique(run.begin(), run.end()) - run.begin());
        }
        representatives.push_back(text);
    }
    return representatives.size();
}

// Hashes sorted rather than a hash set: one allocation instead of one per distinct text, which
// for 200,000 rows took most of the column's time.
std::size_t CountDistinctTexts(const std::vector<std::string_view>& texts)
{
    // Each row's text hash is paired with its row index. Sorting the pairs puts equal hashes next
    // to each other, forming the runs.
    std::vector<std::pair<std::size_t, std::uint32_t>> keyed(texts.size());
    const std::hash<std::string_view> hash;
    for (std::size_t row = 0; row < texts.size(); ++row)
        keyed[row] = {hash(texts[row]), static_cast<std::uint32_t>(row)};
    std::sort(keyed.begin(), keyed.end());
    std::size_t distinct = 0;
    std::vector<std::string_view> run;
    for (std::size_t i = 0; i < keyed.size();) {
        std::size_t end = i + 1;
        while (end < keyed.size() && keyed[end].first == keyed[i].first)
            ++end;
        // A hash that occurs once is one distinct text, with no byte comparison needed.
        if (end - i == 1) {
            ++distinct;
        } else {
            // The run vector is reused from one group to the next, so it allocates only when it
            // grows.
            run.clear();
            for (std::size_t k = i; k < end; ++k)
                run.push_back(texts[keyed[k].second]);
            distinct += CountDistinctInRun(run);
        }
        i = end;
    }
    return distinct;
}

void SummarizeTexts(const TableView& table, std::size_t column, ColumnSummary& summary)
{
    std::vector<std::string_view> texts;
    texts.reserve(table.RowCount());
    std::size_t shortest = 0, longest = 0;
    std::size_t fewest = 0, most = 0;
    CellBytes shortestCell{}, longestCell{};
    for (std::size_t row = 0; row < table.RowCount(); ++row) {
        const CellBytes cell = table.Cell(row, column);
        if (cell.size == 0)
            ++summary.empty;
        texts.emplace_back(reinterpret_cast<const char*>(cell.data), cell.size);
        // A text has at least a quarter as many characters as bytes: most need no count.
        const bool canBeShortest = row == 0 || cell.size / 4 < fewest;
        // A text never has more characters than bytes, so a cell no longer than `most` bytes
        // cannot beat it. Likewise, a text has at least size/4 characters, so with fewest at 3, a
        // 12-byte cell cannot be shorter.
        const bool canBeLongest = row == 0 || cell.size > most;
        if (!canBeShortest && !canBeLongest)
            continue;
        const std::size_t characters = CountCharacters(cell.data, cell.size);
        // Strict comparisons keep the first row on ties. Row 0 seeds both extremes.
        if (row == 0 || characters < fewest) {
            shortest = row, fewest = characters, shortestCell = cell;
        }
        if (row == 0 || characters > most) {
            longest = row, most = characters, longestCell = cell;
        }
    }
    // Distinct texts are counted over every row, including those skipped above.
    summary.distinct = CountDistinctTexts(texts);
    // With no rows, the extremes stay empty and distinct is 0.
    if (table.RowCount() == 0)
        return;
    summary.smallest = ColumnSummary::Extreme{ShortenText(shortestCell.data, shortestCell.size, kShownCharacters),
                                              shortest, fewest};
    summary.largest = ColumnSummary::Extreme{ShortenText(longestCell.data, longestCell.size, kShownCharacters),
                                             longest, most};
}

std::string RowText(std::size_t row)
{
    // Rows are 0-based inside the code and shown 1-based: row 0 becomes "第 1 行".
    return "第 " + GroupedNumber(row + 1) + " 行";
}

void AddExtreme(const char* label, const std::optional<ColumnSummary::Extreme>& extreme, bool isText,
                std::vector<DetailLine>& lines)
{
    if (!extreme)
        return;
    const std::string where = isText ? RowText(extreme->row) + ", " + GroupedNumber(extreme->characters) + " 个字符"
                                     : RowText(extreme->row);
    lines.push_back({label, extreme->text + " (" + where + ")"});
}

}  // namespace

std::string ShortenText(const unsigned char* utf8, std::size_t size, std::size_t characters)
{
    std::string text;
    std::size_t count = 0;
    for (std::size_t i = 0; i < size; ++count) {
        // The limit is checked before decoding the next character. A text of exactly `characters`
        // characters ends with i == size and gets no "…"; with a limit of 40, a 41-character text
        // shows 40 characters and "…".
        if (count == characters)
            return text + "…";
        const char32_t code = NextCodePoint(utf8, size, i);
        // Line breaks and tabs become symbols so the text stays on one line. "\r\n" shows as two
        // ↵.
        if (code == '\n' || code == '\r')
            text += "↵";
        else if (code == '\t')
            text += "⇥";
        else
            AppendUtf8(code, text);
    }
    return text;
}

ColumnSummary SummarizeColumn(const TableView& table, std::size_t gridColumn)
{
    ColumnSummary summary;
    summary.cells = table.RowCount();
    // Grid column 0 leaves type at 0, which SummaryLines labels as _nRow.
    if (gridColumn > 0)
        summary.type = table.Columns()[gridColumn - 1].type;
    if (summary.type == ColumnTypeText) {
        SummarizeTexts(table, gridColumn - 1, summary);
        return summary;
    }
    // An empty number column returns with only its type and a cell count of 0, so it has no
    // extremes.
    if (summary.cells == 0)
        return summary;
    const std::vector<std::uint32_t> words = ColumnWords(table, gridColumn);
    // Values are compared by bit pattern, so 0.0 and -0.0 count as two distinct values, and NaNs
    // with different bits count as several.
    summary.distinct = CountDistinct(words);
    if (IsRealType(summary.type))
        SummarizeReals(words, summary);
    else
        SummarizeIntegers(words, summary);
    return summary;
}

std::vector<DetailLine> SummaryLines(const ColumnSummary& summary)
{
    const bool isText = summary.type == ColumnTypeText;
    std::vector<DetailLine> lines;
    // Type 0 can only come from _nRow, so it is labelled as the row id column rather than by type
    // code.
    lines.push_back({"类型代码", summary.type == 0 ? "无(行号列 _nRow, 4 字节无符号整数)" : TypeCodeText(summary.type)});
    lines.push_back({"单元格", GroupedNumber(summary.cells)});
    lines.push_back({"空单元格", GroupedNumber(summary.empty)});
    lines.push_back({"不同的值", GroupedNumber(summary.distinct)});
    // The NaN line appears for real columns only. It notes when NaNs were left out of the
    // extremes.
    if (IsRealType(summary.type))
        lines.push_back({"NaN", GroupedNumber(summary.nan) + (summary.nan > 0 ? " (不计入最小值和最大值)" : "")});
    // Text extremes are labelled shortest and longest. The signed lines appear only when
    // SummarizeIntegers set them.
    AddExtreme(isText ? "最短" : "最小值", summary.smallest, isText, lines);
    AddExtreme(isText ? "最长" : "最大值", summary.largest, isText, lines);
    AddExtreme("最小值(有符号)", summary.smallestSigned, false, lines);
    AddExtreme("最大值(有符号)", summary.largestSigned, false, lines);
    return lines;
}
