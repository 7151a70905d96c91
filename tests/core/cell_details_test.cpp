// The exact values of a cell from its bytes: every reading of integers, reals to the last bit,
// texts whole with their length, raw bytes and offsets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "CellDetails.h"
#include "TableBytes.h"
#include "TableDecoder.h"

namespace {

using Lines = std::map<std::string, std::string>;

// The view is decoded from the buffer, so `bytes` must stay declared before `table`: members are
// initialised in declaration order, and the reversed order would decode from a vector not yet
// filled.
struct Decoded {
    std::vector<unsigned char> bytes;
    TableView table;
    explicit Decoded(std::vector<unsigned char> data) : bytes(std::move(data)), table(DecodeTable(bytes.data(), bytes.size())) {}
};

// Keys each line by its label so a case can look up only the lines it checks; if two lines shared
// a label, the later value would win.
Lines LinesOf(const CellDetails& details)
{
    Lines lines;
    for (const DetailLine& line : details.lines)
        lines[line.label] = line.value;
    return lines;
}

// A compact table with one column "V" of code `type` and a single row with id 1 whose cell is the
// 32-bit word `bits`, so the value's cell sits at grid column 1 after the row id column.
TableBytes OneWord(std::int32_t type, std::uint32_t bits)
{
    return TableBytes::Compact().Column("V", type).Row(1).U32(bits);
}

// Copies the bytes rather than casting the pointer, which gives the float's exact bit pattern
// without breaking aliasing rules.
std::uint32_t BitsOf(float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// Cases list only the lines they check. "-1 stored" shows one word read both ways: 0xFFFFFFFF is
// 4294967295 unsigned and -1 signed, and the table shows the unsigned reading. Reals show the
// table's six-decimal text, the shortest round-tripping text and the nine-digit text, so 1e-7f
// shows as 0.000000 in the table but 1.00000001e-07 in full.
TEST(CellDetails, NumbersInEveryReading)
{
    const struct {
        const char* what;
        std::int32_t type;
        std::uint32_t bits;
        Lines expected;
    } cases[] = {
        {"zero", 2, 0, {{"类型代码", "2 (整数)"}, {"表格显示", "0"}, {"无符号整数", "0"}, {"有符号整数(32 位)", "0"}, {"十六进制", "0x00000000"}}},
        {"-1 stored", 3, 4294967295u,
         {{"类型代码", "3 (整数)"}, {"表格显示", "4294967295"}, {"无符号整数", "4294967295"}, {"有符号整数(32 位)", "-1"},
          {"十六进制", "0xFFFFFFFF"}}},
        {"smallest signed", 2, 0x80000000u, {{"无符号整数", "2147483648"}, {"有符号整数(32 位)", "-2147483648"}}},
        {"largest signed", 2, 0x7FFFFFFFu, {{"有符号整数(32 位)", "2147483647"}, {"十六进制", "0x7FFFFFFF"}}},
        {"drop rate 1e-7", 4, BitsOf(1e-7f),
         {{"类型代码", "4 (实数)"}, {"表格显示", "0.000000"}, {"最短十进制", "1e-07"}, {"完整(%.9g)", "1.00000001e-07"},
          {"位模式", "0x33D6BF95"}}},
        {"123.456", 5, BitsOf(123.456f),
         {{"类型代码", "5 (实数)"}, {"表格显示", "123.456001"}, {"最短十进制", "123.456"}, {"完整(%.9g)", "123.456001"},
          {"位模式", "0x42F6E979"}}},
        {"negative zero", 4, 0x80000000u, {{"最短十进制", "-0"}, {"完整(%.9g)", "-0"}, {"位模式", "0x80000000"}}},
        {"NaN", 4, 0x7FC00000u, {{"表格显示", "nan"}, {"最短十进制", "nan"}, {"完整(%.9g)", "nan"}, {"位模式", "0x7FC00000"}}},
        {"NaN with sign and payload", 4, 0xFFC00001u, {{"最短十进制", "-nan"}, {"位模式", "0xFFC00001"}}},
        {"infinity", 5, 0x7F800000u, {{"表格显示", "inf"}, {"最短十进制", "inf"}, {"完整(%.9g)", "inf"}}},
        {"negative infinity", 4, 0xFF800000u, {{"最短十进制", "-inf"}, {"位模式", "0xFF800000"}}},
        {"largest float", 4, 0x7F7FFFFFu, {{"最短十进制", "3.4028235e+38"}, {"完整(%.9g)", "3.40282347e+38"}}},
        {"smallest subnormal", 4, 1u, {{"表格显示", "0.000000"}, {"最短十进制", "1e-45"}, {"完整(%.9g)", "1.40129846e-45"}}},
    };
    for (const auto& c : cases) {
        const Decoded decoded(OneWord(c.type, c.bits).Bytes());
        const CellDetails details = DescribeCell(decoded.table, 0, 1);
        const Lines lines = LinesOf(details);
        for (const auto& [label, value] : c.expected) {
            // ASSERT stops the test at a missing label, before `at` would throw.
            ASSERT_TRUE(lines.count(label)) << c.what << ": no line " << label;
            EXPECT_EQ(lines.at(label), value) << c.what << ": " << label;
        }
        EXPECT_FALSE(details.isText) << c.what;
        // The expected raw bytes are the word least significant byte first, the order the word is
        // stored in: 0x33D6BF95 gives "95 BF D6 33".
        const unsigned char raw[4] = {static_cast<unsigned char>(c.bits), static_cast<unsigned char>(c.bits >> 8),
                                      static_cast<unsigned char>(c.bits >> 16), static_cast<unsigned char>(c.bits >> 24)};
        EXPECT_EQ(details.rawBytes, HexBytes(raw, 4)) << c.what;
    }
}

TEST(CellDetails, TextsWholeWithTheirLength)
{
    // At 65,535 bytes, the length field's two bytes are both FF, as the rawStart of that case
    // shows.
    const std::string longText(65535, 'x');
    const struct {
        const char* what;
        std::string stored;
        std::string text;
        std::string length;
        std::string utf8;  // the warning line, empty when there is none
        std::string rawStart;
    } cases[] = {
        {"empty", "", "", "0 字节, 0 个字符", "", "00 00"},
        {"Chinese", "冰冻", "冰冻", "6 字节, 2 个字符", "", "06 00 E5 86 B0 E5 86 BB"},
        {"line feeds kept", "a\nb", "a\nb", "3 字节, 3 个字符", "", "03 00 61 0A 62"},
        {"invalid bytes", "\xFF" "a\xE5\x86", "\xEF\xBF\xBD" "a\xEF\xBF\xBD\xEF\xBF\xBD", "4 字节, 4 个字符",
         "含 3 个无效字节, 每个显示为 U+FFFD", "04 00 FF 61 E5 86"},
        {"a stored U+FFFD is genuine", "\xEF\xBF\xBD", "\xEF\xBF\xBD", "3 字节, 1 个字符", "", "03 00 EF BF BD"},
        {"65,535 bytes", longText, longText, "65,535 字节, 65,535 个字符", "", "FF FF 78 78"},
    };
    for (const auto& c : cases) {
        const Decoded decoded(TableBytes::Compact().Column("T", 1).Row(1).Text(c.stored).Bytes());
        const CellDetails details = DescribeCell(decoded.table, 0, 1);
        const Lines lines = LinesOf(details);
        EXPECT_TRUE(details.isText) << c.what;
        EXPECT_EQ(details.text, c.text) << c.what;
        EXPECT_EQ(lines.at("类型代码"), "1 (文本)") << c.what;
        EXPECT_EQ(lines.at("长度"), c.length) << c.what;
        // A missing UTF-8 line counts as an empty warning, so only texts with invalid bytes may
        // carry one.
        EXPECT_EQ(lines.count("UTF-8") ? lines.at("UTF-8") : "", c.utf8) << c.what;
        EXPECT_EQ(details.rawBytes.substr(0, c.rawStart.size()), c.rawStart) << c.what;
        // The two length bytes and every byte of the text, sixteen to a line.
        const std::size_t bytes = c.stored.size() + 2;
        // Each byte takes two hex digits, and one separator (a space or a line break) comes
        // between neighbours, so n bytes give 3n - 1 characters: "冰冻" stores 6 + 2 = 8 bytes and
        // gives 23 characters with no line break, while 65,537 bytes give 196,610 characters and
        // (65,537 - 1) / 16 = 4,096 line breaks.
        EXPECT_EQ(details.rawBytes.size(), bytes * 3 - 1) << c.what;
        EXPECT_EQ(static_cast<std::size_t>(std::count(details.rawBytes.begin(), details.rawBytes.end(), '\n')),
                  (bytes - 1) / 16)
            << c.what;
    }
}

// Three descriptors end the header part at 10 + 3 × 4 = 22. Row 0 then has its id at 22, N at 26,
// T at 30 (2 length bytes plus "abc"), and R at 35. Row 1 starts at 39 with N at 43, T at 47, and
// its empty text takes only the 2 length bytes, so R comes at 49.
TEST(CellDetails, OffsetsAndRowIds)
{
    // Compact: a 10-byte header, descriptors of 4 bytes each, then rows of id, number, text, real.
    const Decoded decoded(TableBytes::Compact()
                              .Column("N", 2).Column("T", 1).Column("R", 4)
                              .Row(7).U32(1).Text("abc").Real(0.5f)
                              .Row(4294967295u).U32(2).Text("").Real(1.0f)
                              .Bytes());
    const struct {
        std::size_t row;
        std::size_t gridColumn;
        std::string offset;
    } cases[] = {
        {0, 0, "22 (0x16)"}, {0, 1, "26 (0x1A)"}, {0, 2, "30 (0x1E)"}, {0, 3, "35 (0x23)"},
        {1, 0, "39 (0x27)"}, {1, 2, "47 (0x2F)"}, {1, 3, "49 (0x31)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LinesOf(DescribeCell(decoded.table, c.row, c.gridColumn)).at("文件中的偏移"), c.offset)
            << "row " << c.row << ", column " << c.gridColumn;

    // Grid column 0 is the row id column, which has no type code of its own; id 4294967295 is read
    // like a number word, unsigned in the table and -1 signed.
    const CellDetails rowId = DescribeCell(decoded.table, 1, 0);
    const Lines lines = LinesOf(rowId);
    EXPECT_EQ(lines.at("类型代码"), "无(行号列 _nRow, 4 字节无符号整数)");
    EXPECT_EQ(lines.at("表格显示"), "4294967295");
    EXPECT_EQ(lines.at("有符号整数(32 位)"), "-1");
    EXPECT_EQ(rowId.rawBytes, "FF FF FF FF");
    // Id 7 is stored least significant byte first.
    EXPECT_EQ(DescribeCell(decoded.table, 0, 0).rawBytes, "07 00 00 00");
}

TEST(CellDetails, NumberTexts)
{
    // Commas come every three digits from the right, up to the largest 64-bit unsigned value;
    // fewer than four digits get none.
    EXPECT_EQ(GroupedNumber(0), "0");
    EXPECT_EQ(GroupedNumber(999), "999");
    EXPECT_EQ(GroupedNumber(1000), "1,000");
    EXPECT_EQ(GroupedNumber(1234567), "1,234,567");
    EXPECT_EQ(GroupedNumber(18446744073709551615u), "18,446,744,073,709,551,615");
    const unsigned char seventeen[17] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0xAB};
    // After sixteen bytes, a line break replaces the space, so the seventeenth byte starts a new
    // line; zero bytes give an empty text.
    EXPECT_EQ(HexBytes(seventeen, 17), "00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F\nAB");
    EXPECT_EQ(HexBytes(seventeen, 0), "");
    // Code 6 is none of the codes decoded above (1 text, 2 and 3 integer, 4 and 5 real), so the
    // text marks it as not decodable.
    EXPECT_EQ(TypeCodeText(6), "6 (无法解码)");
}

}  // namespace
