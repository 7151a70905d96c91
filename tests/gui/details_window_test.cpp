// The cell and column details windows through their commands and Ctrl+I: the cell under the
// grid cursor, exact values from the file's bytes for every type, and what happens without a
// table.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "DetailsExpectation.h"
#include "ViewerHarness.h"

namespace {

using Expected = std::map<std::string, std::string>;

// Reinterprets the four bytes of bits as a float, so NaN and the infinities can be written with
// exact patterns: 0x7F800000 is +inf, 0xFF800000 is -inf and 0x7FC00000 is a quiet NaN.
float FloatOf(std::uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

// 65535 is the largest length that two length bytes can hold (FF FF), so this is the longest text
// a cell can have.
const std::string kLongText(65535, 'x');

// Grid columns: _nRow, N (2), S (3), R (4), Q (5), T (1).
TableBytes EdgeValues()
{
    // Two rows that place every type at an edge: zero and the largest unsigned value, 2^31, a tiny
    // real, NaN, both infinities, and the empty and the longest text; the row ids 7 and 4294967295
    // give _nRow its minimum and maximum.
    return TableBytes::Compact()
        .Column("N", 2).Column("S", 3).Column("R", 4).Column("Q", 5).Column("T", 1)
        .Row(7).U32(0).U32(4294967295u).Real(1e-7f).Real(FloatOf(0x7FC00000u)).Text("")
        .Row(4294967295u).U32(42).U32(0x80000000u).Real(FloatOf(0x7F800000u)).Real(FloatOf(0xFF800000u)).Text(kLongText);
}

// Every test starts with EdgeValues loaded, so grid row 0 is id 7 and grid row 1 is id 4294967295.
class DetailsWindow : public ViewerTest {
protected:
    void SetUp() override
    {
        ViewerTest::SetUp();
        Load(Write("edge.qrb", EdgeValues()));
    }

    // Ctrl+I as the grid receives it from the keyboard.
    static void PressCtrlI()
    {
        wxKeyEvent key(wxEVT_KEY_DOWN);
        key.m_keyCode = 'I';
        key.m_controlDown = true;
        key.SetEventObject(&Grid());
        Grid().GetEventHandler()->ProcessEvent(key);
    }

    // The cursor is moved first because the command reads the cell under the cursor; wxTEST_DIALOG
    // requires a dialog with this title to open and records what it showed.
    static ShownDetails CellDetailsAt(int row, int col)
    {
        Grid().SetGridCursor(row, col);
        const ExpectDetails details("单元格详情");
        wxTEST_DIALOG(SendCommand(ID_CELLDETAILS), details);
        return details.Shown();
    }
};

TEST_F(DetailsWindow, EachTypeShowsItsExactValuesFromTheBytes)
{
    const struct {
        const char* what;
        int row;
        int col;
        Expected expected;
    } cases[] = {
        {"integer 0", 0, 1,
         {{"行号", "7"}, {"行标签", "1"}, {"列", "N (第 1 列)"}, {"类型代码", "2 (整数)"}, {"文件中的偏移", "34 (0x22)"},
          {"无符号整数", "0"}, {"有符号整数(32 位)", "0"}, {"十六进制", "0x00000000"}, {"原始字节(十六进制)", "00 00 00 00"}}},
        {"4294967295 is -1", 0, 2,
         {{"列", "S (第 2 列)"}, {"类型代码", "3 (整数)"}, {"表格显示", "4294967295"}, {"有符号整数(32 位)", "-1"},
          {"十六进制", "0xFFFFFFFF"}, {"原始字节(十六进制)", "FF FF FF FF"}}},
        {"2^31", 1, 2, {{"无符号整数", "2147483648"}, {"有符号整数(32 位)", "-2147483648"}}},
        {"drop rate 1e-7", 0, 3,
         {{"类型代码", "4 (实数)"}, {"表格显示", "0.000000"}, {"最短十进制", "1e-07"}, {"完整(%.9g)", "1.00000001e-07"},
          {"位模式", "0x33D6BF95"}, {"原始字节(十六进制)", "95 BF D6 33"}}},
        {"NaN", 0, 4, {{"类型代码", "5 (实数)"}, {"最短十进制", "nan"}, {"位模式", "0x7FC00000"}}},
        {"infinity", 1, 3, {{"最短十进制", "inf"}, {"完整(%.9g)", "inf"}, {"位模式", "0x7F800000"}}},
        {"negative infinity", 1, 4, {{"最短十进制", "-inf"}, {"位模式", "0xFF800000"}}},
        {"empty text", 0, 5,
         {{"类型代码", "1 (文本)"}, {"长度", "0 字节, 0 个字符"}, {"文本", ""}, {"原始字节(十六进制)", "00 00"}}},
        {"row id 4294967295", 1, 0,
         {{"行号", "4294967295"}, {"行标签", "2"}, {"列", "_nRow"}, {"有符号整数(32 位)", "-1"},
          {"原始字节(十六进制)", "FF FF FF FF"}}},
    };
    // Each case opens its own dialog. Columns 3 and 4 are the reals R and Q, and column 5 is the
    // text T.
    for (const auto& c : cases) {
        const ShownDetails shown = CellDetailsAt(c.row, c.col);
        ASSERT_TRUE(shown.shown) << c.what;
        for (const auto& [label, value] : c.expected)
            EXPECT_EQ(shown[label], value) << c.what << ": " << label;
        // Exactly one reading of the value per type: no integer lines on a real and so on.
        EXPECT_EQ(shown.lines.count("最短十进制"), c.col == 3 || c.col == 4 ? 1u : 0u) << c.what;
        EXPECT_EQ(shown.boxes.count("文本"), c.col == 5 ? 1u : 0u) << c.what;
    }
}

TEST_F(DetailsWindow, ALongTextIsShownWhole)
{
    // Row 1, column 5 holds kLongText, so both the byte count and the character count are 65535.
    const ShownDetails shown = CellDetailsAt(1, 5);
    EXPECT_EQ(shown["长度"], "65,535 字节, 65,535 个字符");
    EXPECT_EQ(shown["文本"].size(), kLongText.size());
    EXPECT_TRUE(shown["文本"] == kLongText);
    // Two length bytes and the text, sixteen bytes to a line.
    EXPECT_EQ(shown["原始字节(十六进制)"].size(), (kLongText.size() + 2) * 3 - 1);
    // Each byte takes two hex digits and one separator, less the last, so 65537 bytes give 196610
    // characters; FF FF is the length and 78 is 'x'.
    EXPECT_EQ(shown["原始字节(十六进制)"].substr(0, 11), "FF FF 78 78");
}

TEST_F(DetailsWindow, CtrlIOpensTheCursorsCell)
{
    Grid().SetGridCursor(0, 2);
    const ExpectDetails details("单元格详情");
    wxTEST_DIALOG(PressCtrlI(), details);
    EXPECT_EQ(details.Shown()["列"], "S (第 2 列)");
    EXPECT_EQ(details.Shown()["有符号整数(32 位)"], "-1");
}

TEST_F(DetailsWindow, AnEditedCellStillShowsTheFilesValue)
{
    // This changes only the grid's text. The details still decode the file's bytes, so 表格显示 stays
    // 4294967295 while 编辑后的文本 shows the edit.
    Grid().SetCellValue(0, 2, "12");
    const ShownDetails shown = CellDetailsAt(0, 2);
    EXPECT_EQ(shown["已编辑"], "是, 以下的值都来自文件");
    EXPECT_EQ(shown["编辑后的文本"], "12");
    EXPECT_EQ(shown["表格显示"], "4294967295");
    EXPECT_EQ(shown["有符号整数(32 位)"], "-1");
}

TEST_F(DetailsWindow, ColumnDetailsOfTheCursorsColumn)
{
    const struct {
        const char* what;
        int col;
        Expected expected;
    } cases[] = {
        {"row ids", 0, {{"列", "_nRow"}, {"单元格", "2"}, {"最小值", "7 (第 1 行)"}, {"最大值", "4294967295 (第 2 行)"}}},
        {"integers by unsigned value, and signed", 2,
         {{"列", "S (第 2 列)"}, {"类型代码", "3 (整数)"}, {"不同的值", "2"}, {"最小值", "2147483648 (第 2 行)"},
          {"最大值", "4294967295 (第 1 行)"}, {"最小值(有符号)", "-2147483648 (第 2 行)"},
          {"最大值(有符号)", "-1 (第 1 行)"}}},
        {"reals without NaN", 4,
         {{"类型代码", "5 (实数)"}, {"NaN", "1 (不计入最小值和最大值)"}, {"最小值", "-inf (第 2 行)"},
          {"最大值", "-inf (第 2 行)"}}},
        {"texts", 5,
         {{"空单元格", "1"}, {"最短", " (第 1 行, 0 个字符)"},
          {"最长", std::string(40, 'x') + "… (第 2 行, 65,535 个字符)"}}},
    };
    // Column details cover the whole column whatever the cursor's row. In Q, the NaN is left out
    // of the range, so the only other value, -inf, is both the minimum and the maximum.
    for (const auto& c : cases) {
        Grid().SetGridCursor(0, c.col);
        const ExpectDetails details("列信息");
        wxTEST_DIALOG(SendCommand(ID_COLUMNDETAILS), details);
        for (const auto& [label, value] : c.expected)
            EXPECT_EQ(details.Shown()[label], value) << c.what << ": " << label;
    }
}

TEST_F(DetailsWindow, NothingOpensWithoutATable)
{
    // Tag(7) makes the load fail with the invalid-file message, which leaves a grid with no
    // columns.
    LoadExpectingError(Write("bad.qrb", TableBytes::Compact().Tag(7)), "非法文件!");
    ASSERT_EQ(Grid().GetNumberCols(), 0);
    // Any window would fail the test as unexpected.
    PressCtrlI();
    // Neither details command may open a window when no table is loaded.
    SendCommand(ID_CELLDETAILS);
    SendCommand(ID_COLUMNDETAILS);
}

}  // namespace
