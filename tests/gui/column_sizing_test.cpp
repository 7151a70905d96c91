// Column widths and row heights after a load equal what the toolkit's own autosizing gives
// a plain grid showing the same table: every cell measured, sizes kept as minimums.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "Random.h"
#include "SampleText.h"
#include "TableDecoder.h"
#include "Utf8.h"
#include "TableGridModel.h"
#include "ViewerHarness.h"

namespace {

struct Sizes {
    std::vector<int> colWidths, colMinimums, rowHeights, rowMinimums;
};

// The minimum sizes are protected in wxGrid; a pointer to the member taken through a
// derived class reaches them on any grid.
struct MinimumSizes : wxGrid {
    static int Width(const wxGrid& grid, int col) { return (grid.*&MinimumSizes::GetColMinimalWidth)(col); }
    static int Height(const wxGrid& grid, int row) { return (grid.*&MinimumSizes::GetRowMinimalHeight)(row); }
};

Sizes SizesOf(wxGrid& grid)
{
    Sizes sizes;
    for (int col = 0; col < grid.GetNumberCols(); ++col) {
        sizes.colWidths.push_back(grid.GetColSize(col));
        sizes.colMinimums.push_back(MinimumSizes::Width(grid, col));
    }
    for (int row = 0; row < grid.GetNumberRows(); ++row) {
        sizes.rowHeights.push_back(grid.GetRowSize(row));
        sizes.rowMinimums.push_back(MinimumSizes::Height(grid, row));
    }
    return sizes;
}

// A plain grid beside the main one, set up as the main window sets up its grid and given
// the same table, formats and row labels; then sized by the toolkit.
Sizes ToolkitSizes(const std::vector<unsigned char>& bytes)
{
    auto* grid = new wxGrid(&Frame(), wxID_ANY, wxPoint(0, 0), wxSize(400, 300));
    grid->SetUseNativeColLabels(true);
    grid->SetColLabelSize(20);
    grid->SetDefaultCellFont(grid->GetFont());
    TableView table = DecodeTable(bytes.data(), bytes.size());
    const std::vector<ColumnDescriptor> columns = table.Columns();
    grid->SetTable(new TableGridModel(std::move(table)), true, wxGrid::wxGridSelectCells);
    grid->SetColFormatNumber(0);
    for (size_t k = 0; k < columns.size(); ++k) {
        const int col = static_cast<int>(k) + 1;
        if (IsNumberType(columns[k].type))
            grid->SetColFormatNumber(col);
        else if (IsRealType(columns[k].type))
            grid->SetColFormatFloat(col, -1, -1);
    }
    for (int row = 0; row < grid->GetNumberRows(); ++row) {
        if (Grid().GetRowLabelValue(row) != grid->GetRowLabelValue(row))
            grid->SetRowLabelValue(row, Grid().GetRowLabelValue(row));
    }
    grid->AutoSizeColumns(true);
    grid->AutoSizeRows(true);
    const Sizes sizes = SizesOf(*grid);
    delete grid;
    Frame().Layout();
    return sizes;
}

struct SizingCase {
    const char* name;
    TableBytes table;
    std::vector<std::pair<std::string, std::string>> catalogue;
};

void PrintTo(const SizingCase& sizing, std::ostream* out)
{
    *out << sizing.name;
}

TableBytes TextColumn(const std::string& label, const std::vector<std::string>& texts)
{
    TableBytes table = TableBytes::Compact().Column(label, 1);
    std::uint32_t id = 1;
    for (const std::string& text : texts)
        table.Row(id++).Text(text);
    return table;
}

// Texts of narrow and wide letters and pairs that fonts kern, many more than the number of
// candidates that are measured whole.
TableBytes KerningColumn()
{
    const std::string letters = "AVWTo.il1 ,fjLYr";
    std::vector<std::string> texts;
    std::uint32_t seed = 12345;
    for (int row = 0; row < 300; ++row) {
        std::string text;
        seed = seed * 1103515245u + 12345u;
        const int length = 8 + static_cast<int>((seed >> 16) % 5);
        for (int i = 0; i < length; ++i) {
            seed = seed * 1103515245u + 12345u;
            text += letters[(seed >> 16) % letters.size()];
        }
        texts.push_back(text);
    }
    return TextColumn("Kerning", texts);
}

// Hundreds of columns of every kind in a few rows: each column's widest cell is found in a
// pass over whole rows, not by walking a row again for every cell.
TableBytes ManyColumns()
{
    TableBytes table = TableBytes::Compact();
    const std::int32_t types[] = {1, 2, 3, 4, 5};
    for (int k = 0; k < 400; ++k)
        table.Column("c" + std::to_string(k), types[k % 5]);
    for (std::uint32_t row = 0; row < 3; ++row) {
        table.Row(row);
        for (int k = 0; k < 400; ++k) {
            switch (types[k % 5]) {
            case 1:
                table.Text(std::string(static_cast<std::size_t>((k + row * 7) % 13), "Wi中"[k % 2]) + "名");
                break;
            case 2:
            case 3:
                table.U32(static_cast<std::uint32_t>(k) * 104729u * (row + 1));
                break;
            default:
                table.Real(static_cast<float>(k) * -1.25f * static_cast<float>(row));
            }
        }
    }
    return table;
}

// So many columns that rows are read a block of columns at a time: a row's tallest cell may
// lie in any block (the last one partly filled), a column's widest text in any row; more rows
// than the candidates kept per column.
TableBytes BlocksOfColumns()
{
    const int columns = 1100;
    const std::int32_t types[] = {1, 2, 4, 1, 5, 3};
    TableBytes table = TableBytes::Compact();
    for (int k = 0; k < columns; ++k)
        table.Column("b" + std::to_string(k), types[k % 6]);
    Random random(23);
    for (std::uint32_t row = 0; row < 70; ++row) {
        table.Row(row * 11);
        for (int k = 0; k < columns; ++k) {
            switch (types[k % 6]) {
            case 1:
                if (static_cast<int>(row) == k % 70 && k % 3 == 0)
                    table.Text(k % 2 == 0 ? "tall\ncell\n" + std::to_string(k) : "中\n文\n字");
                else if (k % 6 == 3)
                    table.Text(ChineseName(random));
                else
                    table.Text(CodeText(random) + std::string(row % 7, 'W'));
                break;
            case 2:
            case 3:
                table.U32(random.Between(0, 4000000000u));
                break;
            default:
                table.Real(static_cast<float>(random.Between(0, 1000000)) / -64.0f);
            }
        }
    }
    return table;
}

// Numbers only, many rows: widths from the largest magnitudes, every row of one height.
TableBytes NumbersOnly()
{
    TableBytes table = TableBytes::Fixed().Column("N", 2).Column("M", 3).Column("R", 4);
    for (std::uint32_t row = 0; row < 300; ++row)
        table.Row(row * 7919u).U32(row * row * 13u).U32(row % 3 == 0 ? 4000000000u - row : row).Real(static_cast<float>(row) / 7.0f);
    return table;
}

// Texts of 500 bytes, Chinese and ASCII, whose lengths in bytes and widths disagree.
TableBytes LongTexts()
{
    TableBytes table = TableBytes::Compact().Column("Long", 1).Column("Mixed", 1);
    std::string chinese;
    while (chinese.size() + 3 <= 500)
        chinese += "说明文字，";
    chinese.resize(chinese.size() - chinese.size() % 3);
    for (std::uint32_t row = 0; row < 12; ++row) {
        const std::string ascii(500 - row * 9, row % 2 == 0 ? 'i' : 'W');
        table.Row(row).Text(row % 3 == 0 ? chinese.substr(0, 498 - row * 3 * 9) : ascii).Text(row % 2 == 0 ? chinese : ascii);
    }
    return table;
}

// Printable ASCII cells that are left unmeasured when their length cannot beat the widest so
// far: long narrow texts after a short wide one, and the widest last.
TableBytes AsciiLengths()
{
    return TextColumn("Codes", {"MMMMMM", "iiiiiiiiiiiiiiiiiiiiiiii", "WW", "itm_3071", "lllllllllllllllllllll.", "a",
                                "", "WWWWWWW", "@@@@@@ @", "xxxxxxxxxxxxxxxxxxx"});
}

// Most rows taller than a line (so the common height is theirs) and a few of one line, lower
// than the common height; characters that may come from a taller fallback font.
TableBytes MostRowsTall()
{
    TableBytes table = TableBytes::Compact().Column("Text", 1).Column("N", 2);
    const std::vector<std::string> texts = {"two\nlines", "a\nb", "x", "中\n文", "one", "é\nǅ", "𝄞 clef", "ༀ", "😀\n"};
    std::uint32_t id = 0;
    for (const std::string& text : texts) {
        table.Row(id).Text(text).U32(id + 1);
        ++id;
    }
    return table;
}

// Enough rows for the pass to run on two threads: after the first rows come characters no
// earlier row had (left for the thread that may measure), tabs, and lines breaks; the widest
// text and the tallest rows lie in either half.
TableBytes TwoThreads()
{
    TableBytes table = TableBytes::Compact().Column("Code", 1).Column("N", 2).Column("Note", 1);
    for (std::uint32_t row = 0; row < 24000; ++row) {
        std::string note = "n" + std::to_string(row % 97);
        if (row > 2000 && row % 997 == 0) {
            std::string glyph;
            AppendUtf8(static_cast<char32_t>(0x4E00 + row / 997), glyph);
            note = glyph + glyph + "\n" + glyph;
        }
        if (row > 2000 && row % 1499 == 0)
            note = "tab\there";
        if (row == 23000)
            note = "ТекстКириллицейШире";
        if (row == 9000)
            note = "ΕλληνικάΓράμματαΜακριά\n\n";
        table.Row(row * 3).Text("itm_" + std::to_string(row)).U32(row * row).Text(note);
    }
    return table;
}

// Enough columns for their labels and cells to be summed from pairs of characters: labels of
// letters that fonts kern or join ("AV", "To", "fi", "ff"), digits and underscores, some long;
// cells of codes, numbers, Chinese names and descriptions with punctuation and numbers.
TableBytes WideKerningLabels()
{
    const std::vector<std::string> stems = {"AV", "To", "fi", "ff", "Wa", "Ty", "LT", "ffl", "P.", "r,", "Yo", "_x_"};
    Random random(21);
    TableBytes table = TableBytes::Compact();
    const int columns = 300;
    for (int k = 0; k < columns; ++k) {
        std::string label = stems[static_cast<std::size_t>(k) % stems.size()] + "_" + std::to_string(k * 37);
        if (k % 50 == 7)
            label = "AVeryLongLabelOfTypeAndValueFieldsToFillTheColumn_" + std::to_string(k);
        table.Column(label, k % 3 == 2 ? 2 : 1);
    }
    for (std::uint32_t row = 0; row < 3; ++row) {
        table.Row(row);
        for (int k = 0; k < columns; ++k) {
            if (k % 3 == 2)
                table.U32(random.Between(0, 4000000000u));
            else if (k % 3 == 1)
                table.Text(k % 2 == 0 ? ChineseName(random) : Description(random, 1));
            else
                table.Text(CodeText(random));
        }
    }
    return table;
}

// Chinese labels, with numbers and full-width punctuation, over Chinese and mixed cells.
TableBytes WideChineseLabels()
{
    Random random(22);
    TableBytes table = TableBytes::Compact();
    const int columns = 300;
    for (int k = 0; k < columns; ++k) {
        std::string label = ChineseName(random);
        if (k % 4 == 1)
            label += std::to_string(k);
        if (k % 4 == 2)
            label += "，" + ChineseName(random) + "。";
        if (k == 150)
            label = "采石场潮汐矿工铁匠，商人骑士守卫村庄港口岛";  // as long as a name can be
        table.Column(label, 1);
    }
    for (std::uint32_t row = 0; row < 2; ++row) {
        table.Row(row);
        for (int k = 0; k < columns; ++k)
            table.Text(k % 5 == 0 ? DisplayName(random) : ChineseName(random));
    }
    return table;
}

// Enough distinct row names for their heights to be shared by two threads: after the first
// names come characters no earlier name had (sized afterwards, where glyphs may be measured),
// tabs (measured exactly: a tab's width depends on where it stands), several lines and empty
// lines; names of every height in either half.
SizingCase ManyNames()
{
    SizingCase sizing{"ManyNames", TableBytes::Compact().Column("_NameID", 2).Column("Code", 1), {}};
    Random random(24);
    for (std::uint32_t row = 0; row < 24000; ++row) {
        sizing.table.Row(row).U32(row + 1).Text(CodeText(random));
        std::string name = row % 3 == 0 ? "AVery Tall Wall " + std::to_string(row) : ChineseName(random) + std::to_string(row);
        if (row > 2000 && row % 991 == 0) {
            std::string glyph;
            AppendUtf8(static_cast<char32_t>(0x0400 + row / 991), glyph);  // Cyrillic, one by one
            name = glyph + name;
        }
        if (row > 2000 && row % 1777 == 0)
            name = "Tall\t" + name + "\nand a second line";
        if (row % 2503 == 0)
            name = name + "\n" + ChineseName(random);
        if (row == 15000)
            name = "\n\n" + name + "\n";
        if (row == 23001)
            name = "😀 " + name;
        if (row == 1)
            name = "Two\nlines";  // the row the test reads to see that the rows were named
        sizing.catalogue.emplace_back(std::to_string(row + 1), name);
    }
    return sizing;
}

std::vector<SizingCase> Cases()
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    return {
        {"Ascii",
         TableBytes::Compact().Column("Name", 1).Column("Count", 2)
             .Row(1).Text("a").U32(1).Row(2).Text("hello world").U32(123456).Row(3).Text("WWWWWW").U32(7)
             .Row(4).Text("iiiiiiiiiiii").U32(99),
         {}},
        {"Chinese", TextColumn("名称", {"中文", "二维表查看器", "abc中文def", "全角，标点。"}), {}},
        {"MultiLine", TextColumn("Lines", {"line1\n\nline3\n", "\n", "a\nb", "\n\n\nx", "tail\n", "x"}), {}},
        {"EmptyTexts",
         TableBytes::Compact().Column("Empty", 1).Column("Mixed", 1)
             .Row(1).Text("").Text("").Row(2).Text("").Text("x").Row(3).Text("").Text(""),
         {}},
        {"EmptyLabelAndEmptyTexts", TextColumn("", {"", ""}), {}},
        {"TabsAndControlCharacters", TextColumn("Ctl", {"a\tb", "\tx", "bell\x07", "x"}), {}},
        {"InvalidUtf8", TextColumn("Bad", {"\xff\xfe" "ab", "ok", "\xe4\xb8"}), {}},
        {"WideNumbers",
         TableBytes::Fixed().Column("N", 2).Column("M", 3)
             .Row(4294967295u).U32(4294967295u).U32(8).Row(0).U32(1111111111).U32(0).Row(8).U32(0).U32(11),
         {}},
        {"Floats",
         TableBytes::Fixed().Column("R", 4).Column("S", 5)
             .Row(1).Real(-1.5f).Real(nan).Row(2).Real(inf).Real(-inf).Row(3).Real(3.4e38f).Real(-3.4e38f)
             .Row(4).Real(1e-10f).Real(-0.0f).Row(5).Real(-nan).Real(0.1f),
         {}},
        {"LabelWiderThanCells",
         TableBytes::Compact().Column("AVeryLongColumnLabelIndeed", 2).Column("名称很长的列标签", 1)
             .Row(1).U32(1).Text("x").Row(2).U32(2).Text(""),
         {}},
        {"KerningPairs", KerningColumn(), {}},
        {"ManyColumns", ManyColumns(), {}},
        {"BlocksOfColumns", BlocksOfColumns(), {}},
        {"NumbersOnly", NumbersOnly(), {}},
        {"LongTexts", LongTexts(), {}},
        {"AsciiLengths", AsciiLengths(), {}},
        {"MostRowsTall", MostRowsTall(), {}},
        {"TwoThreads", TwoThreads(), {}},
        {"WideKerningLabels", WideKerningLabels(), {}},
        {"WideChineseLabels", WideChineseLabels(), {}},
        {"NamedRowsTallerAndLower",
         TableBytes::Compact().Column("_NameID", 3).Column("Text", 1)
             .Row(1).U32(7).Text("a\nb").Row(2).U32(9).Text("c\nd").Row(3).U32(8).Text("e").Row(4).U32(10).Text("f\ng")
             .Row(5).U32(2).Text("h"),
         {{"7", "x"}, {"8", "y\nz\nw"}, {"9", "Two\nlines"}, {"2", "Two\nlines"}, {"0010", "not this"}}},
        ManyNames(),
        {"NamedRows",
         TableBytes::Compact().Column("_NameID", 2).Column("Text", 1)
             .Row(10).U32(1).Text("a").Row(11).U32(2).Text("b").Row(12).U32(3).Text("c").Row(13).U32(4).Text("d"),
         {{"1", "First"}, {"2", "Two\nlines"}, {"3", "甲\n\n乙\n"}}},
    };
}

class ColumnSizing : public ViewerTest, public testing::WithParamInterface<SizingCase> {};

// As in use, each table follows another one: here one of wide columns and tall rows.
TableBytes PreviousTable()
{
    TableBytes table = TableBytes::Compact();
    for (int k = 0; k < 4; ++k)
        table.Column("a rather wide column label " + std::to_string(k), 1);
    for (std::uint32_t row = 0; row < 3; ++row) {
        table.Row(4000000000u + row);
        for (int k = 0; k < 4; ++k)
            table.Text("a rather wide cell text\nof\nfour lines");
    }
    return table;
}

TEST_P(ColumnSizing, EqualsTheToolkitsAutosizing)
{
    const SizingCase& sizing = GetParam();
    Load(Write("previous.qrb", PreviousTable()));
    if (!sizing.catalogue.empty())
        m_folder.WriteCatalogue(sizing.catalogue);
    const std::vector<unsigned char> bytes = sizing.table.Bytes();
    Load(m_folder.Write("sized.qrb", bytes));
    ASSERT_GT(Grid().GetNumberCols(), 0);
    if (!sizing.catalogue.empty()) {
        ASSERT_EQ(Utf8(Grid().GetRowLabelValue(1)), "Two\nlines") << "the rows were not named";
    }

    const Sizes loaded = SizesOf(Grid());
    const Sizes expected = ToolkitSizes(bytes);
    EXPECT_EQ(loaded.colWidths, expected.colWidths);
    EXPECT_EQ(loaded.colMinimums, expected.colMinimums);
    EXPECT_EQ(loaded.rowHeights, expected.rowHeights);
    EXPECT_EQ(loaded.rowMinimums, expected.rowMinimums);
}

INSTANTIATE_TEST_SUITE_P(Tables, ColumnSizing, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<SizingCase>& info) { return info.param.name; });

}  // namespace
