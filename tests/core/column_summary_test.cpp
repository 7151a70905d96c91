// A column's summary: empty and distinct cells, smallest and largest numbers (reals without NaN),
// shortest and longest texts, with the first row holding each.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "ColumnSummary.h"
#include "TableBytes.h"
#include "TableDecoder.h"

// Found by the test framework next to DetailLine, for readable failures.
void PrintTo(const DetailLine& line, std::ostream* out)
{
    *out << line.label << ": " << line.value;
}

namespace {

using Lines = std::vector<DetailLine>;

// Copies the float's bytes to get its exact bit pattern for the integer words that Words stores.
std::uint32_t BitsOf(float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// The buffer stays alive while SummarizeColumn reads the view, and the summary lines it returns
// are owned strings, so the buffer may end with the call.
Lines SummaryOf(const TableBytes& table, std::size_t gridColumn)
{
    const std::vector<unsigned char> bytes = table.Bytes();
    return SummaryLines(SummarizeColumn(DecodeTable(bytes.data(), bytes.size()), gridColumn));
}

// One column of type `type` holding `words`, rows numbered from 1.
TableBytes Words(std::int32_t type, const std::vector<std::uint32_t>& words)
{
    // A fixed-layout table with a single column, so grid column 1 is that column and grid column 0
    // the row ids 1, 2, 3 and so on.
    TableBytes table = TableBytes::Fixed();
    table.Column("C", type);
    std::uint32_t id = 1;
    for (const std::uint32_t word : words)
        table.Row(id++).U32(word);
    return table;
}

TableBytes Texts(const std::vector<std::string>& texts)
{
    TableBytes table = TableBytes::Compact();
    // A number column comes before the text so that the text's offset depends on the rows' layout;
    // the text is at grid column 2, and each number is 0.
    table.Column("N", 2).Column("T", 1);
    std::uint32_t id = 1;
    for (const std::string& text : texts)
        table.Row(id++).U32(0).Text(text);
    return table;
}

// Signed min and max lines appear only in the first case, whose -1 reads above 2^31 unsigned;
// below 2^31 both readings agree and the lines are left out. Distinct values go by bit pattern:
// two NaNs with equal bits count once, the two NaNs of "only NaN" and the two zeros count twice,
// and NaN is left out of min and max, which vanish when nothing else remains. An empty text counts
// as an empty cell and once as a distinct value, and of equal lengths the first row wins (row 2
// before row 4). Texts over 40 characters are cut with an ellipsis, line feed and tab get visible
// signs, and each invalid byte is one U+FFFD character.
TEST(ColumnSummary, Columns)
{
    const std::uint32_t nan = 0x7FC00000u;
    const std::string long41(41, 'z');
    const struct {
        const char* what;
        TableBytes table;
        std::size_t gridColumn;
        Lines expected;
    } cases[] = {
        {"integers, -1 stored", Words(2, {5, 4294967295u, 0, 5}), 1,
         {{"类型代码", "2 (整数)"}, {"单元格", "4"}, {"空单元格", "0"}, {"不同的值", "3"},
          {"最小值", "0 (第 3 行)"}, {"最大值", "4294967295 (第 2 行)"},
          {"最小值(有符号)", "-1 (第 2 行)"}, {"最大值(有符号)", "5 (第 1 行)"}}},
        {"integers below 2^31 read the same signed", Words(3, {2, 1, 1}), 1,
         {{"类型代码", "3 (整数)"}, {"单元格", "3"}, {"空单元格", "0"}, {"不同的值", "2"},
          {"最小值", "1 (第 2 行)"}, {"最大值", "2 (第 1 行)"}}},
        {"reals without NaN, by value", Words(4, {nan, BitsOf(1e-7f), BitsOf(-2.5f), nan, BitsOf(1e-7f)}), 1,
         {{"类型代码", "4 (实数)"}, {"单元格", "5"}, {"空单元格", "0"}, {"不同的值", "3"},
          {"NaN", "2 (不计入最小值和最大值)"}, {"最小值", "-2.5 (第 3 行)"}, {"最大值", "1e-07 (第 2 行)"}}},
        {"reals with infinities, zero of both signs", Words(5, {0x80000000u, 0xFF800000u, 0, 0x7F800000u}), 1,
         {{"类型代码", "5 (实数)"}, {"单元格", "4"}, {"空单元格", "0"}, {"不同的值", "4"}, {"NaN", "0"},
          {"最小值", "-inf (第 2 行)"}, {"最大值", "inf (第 4 行)"}}},
        {"only NaN", Words(4, {nan, 0xFFC00000u}), 1,
         {{"类型代码", "4 (实数)"}, {"单元格", "2"}, {"空单元格", "0"}, {"不同的值", "2"},
          {"NaN", "2 (不计入最小值和最大值)"}}},
        {"no rows", Words(2, {}), 1,
         {{"类型代码", "2 (整数)"}, {"单元格", "0"}, {"空单元格", "0"}, {"不同的值", "0"}}},
        {"row ids", Words(2, {0, 0, 0}), 0,
         {{"类型代码", "无(行号列 _nRow, 4 字节无符号整数)"}, {"单元格", "3"}, {"空单元格", "0"}, {"不同的值", "3"},
          {"最小值", "1 (第 1 行)"}, {"最大值", "3 (第 3 行)"}}},
        {"texts by characters, first of equals", Texts({"冰冻术", "", "abc", "", "冰冻"}), 2,
         {{"类型代码", "1 (文本)"}, {"单元格", "5"}, {"空单元格", "2"}, {"不同的值", "4"},
          {"最短", " (第 2 行, 0 个字符)"}, {"最长", "冰冻术 (第 1 行, 3 个字符)"}}},
        {"long text cut, line breaks shown", Texts({"a\nb\tc", long41}), 2,
         {{"类型代码", "1 (文本)"}, {"单元格", "2"}, {"空单元格", "0"}, {"不同的值", "2"},
          {"最短", "a↵b⇥c (第 1 行, 5 个字符)"}, {"最长", std::string(40, 'z') + "… (第 2 行, 41 个字符)"}}},
        {"invalid bytes count one character each", Texts({"\xFF\xFF\xFF", "冰冻"}), 2,
         {{"类型代码", "1 (文本)"}, {"单元格", "2"}, {"空单元格", "0"}, {"不同的值", "2"},
          {"最短", "冰冻 (第 2 行, 2 个字符)"}, {"最长", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD (第 1 行, 3 个字符)"}}},
        {"no text rows", Texts({}), 2,
         {{"类型代码", "1 (文本)"}, {"单元格", "0"}, {"空单元格", "0"}, {"不同的值", "0"}}},
    };
    // Vectors compare in order, so the summary must give its lines in exactly this order; PrintTo
    // above prints each line on failure.
    for (const auto& c : cases)
        EXPECT_EQ(SummaryOf(c.table, c.gridColumn), c.expected) << c.what;
}

}  // namespace
