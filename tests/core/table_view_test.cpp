// Reading a decoded table: cells in any order give what a sequential read gives, and the
// row pass reports each whole per cent once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "ByteReader.h"
#include "TableBytes.h"
#include "TableDecoder.h"
#include "TableError.h"

namespace {

using Bytes = std::vector<unsigned char>;

// A table written cell by cell, with the text each cell must show.
struct GeneratedTable {
    // The encoded table exactly as `builder.Bytes()` returns it, header and column descriptors
    // included.
    Bytes bytes;
    // The id written for each row, in row order. `ExpectRandomAccessMatches` compares these
    // against `RowId`.
    std::vector<std::uint32_t> ids;
    // The text `CellText` must give for each row and column. Text columns expect the text itself,
    // columns written with `U32` expect the decimal `std::to_string` form, and reals expect the
    // `"%f"` form.
    std::vector<std::vector<std::string>> texts;
};

// Formats a real the way the tests expect a real cell to be shown, with six decimals. For example,
// 0.05f gives "0.050000". The generator draws values within ±1e6, so 128 bytes leaves plenty of
// room.
std::string PrintfReal(float value)
{
    char buffer[128];
    std::snprintf(buffer, sizeof(buffer), "%f", static_cast<double>(value));
    return buffer;
}

// The builder is taken by value and its columns are named c0, c1, and so on. Type code 1 is
// written as text, codes 2 and 3 as four-byte unsigned numbers, and every other code as a real.
GeneratedTable Generate(TableBytes builder, const std::vector<std::int32_t>& types, std::size_t rows)
{
    // A fixed seed, so the same types and row count always give the same bytes and a failure can
    // be repeated.
    std::mt19937 random(12345);
    GeneratedTable table;
    for (std::size_t k = 0; k < types.size(); ++k)
        builder.Column("c" + std::to_string(k), types[k]);
    for (std::size_t row = 0; row < rows; ++row) {
        // An mt19937 draw covers the whole 32-bit range, so the ids take any `uint32_t` value.
        const std::uint32_t id = random();
        builder.Row(id);
        table.ids.push_back(id);
        std::vector<std::string> line;
        for (const std::int32_t type : types) {
            if (type == 1) {
                // Empty texts often, and now and then one past 255 bytes to need both length bytes.
                const std::size_t length = random() % 4 == 0 ? 0 : random() % 8 == 0 ? 300 : random() % 12;
                // Only the letters a to z are used, so each character is one byte and the stored
                // length equals the character count.
                std::string text;
                for (std::size_t i = 0; i < length; ++i)
                    text.push_back(static_cast<char>('a' + random() % 26));
                builder.Text(text);
                line.push_back(text);
            } else if (type == 2 || type == 3) {
                // Codes 2 and 3 are both stored as four bytes and both must read back as the same
                // unsigned decimal.
                const std::uint32_t value = random();
                builder.U32(value);
                line.push_back(std::to_string(value));
            } else {
                // A fresh distribution for each cell gives a value uniform in [-1e6, 1e6).
                const float value = std::uniform_real_distribution<float>(-1e6f, 1e6f)(random);
                builder.Real(value);
                line.push_back(PrintfReal(value));
            }
        }
        table.texts.push_back(line);
    }
    // Taken only after every column and row is written, so the bytes hold the whole table.
    table.bytes = builder.Bytes();
    return table;
}

// Every cell is visited in an order shuffled with seed 99. A result that only held for a pass from
// the first cell to the last would show up here as a mismatch.
void ExpectRandomAccessMatches(const GeneratedTable& expected)
{
    const TableView table = DecodeTable(expected.bytes.data(), expected.bytes.size());
    // An ASSERT, because on a wrong row count the loops below would index `expected.texts` out of
    // range.
    ASSERT_EQ(table.RowCount(), expected.texts.size());
    std::vector<std::pair<std::size_t, std::size_t>> cells;
    for (std::size_t row = 0; row < table.RowCount(); ++row)
        for (std::size_t column = 0; column < table.ColumnCount(); ++column)
            cells.emplace_back(row, column);
    std::shuffle(cells.begin(), cells.end(), std::mt19937(99));

    for (const auto& [row, column] : cells) {
        const std::string& text = expected.texts[row][column];
        EXPECT_EQ(table.CellText(row, column), text) << "row " << row << ", column " << column;
        // For a text cell, the raw cell holds just the text's bytes. Every other type stored here
        // (unsigned numbers and reals) holds four bytes.
        const CellBytes cell = table.Cell(row, column);
        EXPECT_EQ(cell.type, table.Columns()[column].type);
        if (cell.type == 1)
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(cell.data), cell.size), text);
        else
            EXPECT_EQ(cell.size, 4u);
    }
    // `row-- > 0` walks from the last row down to row 0 and runs no times on an empty table. This
    // gives the ids a third order after the shuffled cells.
    for (std::size_t row = table.RowCount(); row-- > 0;)
        EXPECT_EQ(table.RowId(row), expected.ids[row]) << "row " << row;
}

TEST(TableView, RandomAccessToFixedSizeRows)
{
    // No text column, so every cell is four bytes wide.
    ExpectRandomAccessMatches(Generate(TableBytes::Fixed(), {2, 4, 3, 5, 2, 2, 4}, 60));
}

TEST(TableView, RandomAccessToRowsWithTexts)
{
    // Texts first, last, side by side and between numbers.
    ExpectRandomAccessMatches(Generate(TableBytes::Compact(), {1, 2, 1, 1, 4, 3, 1, 5, 1}, 60));
    // The fixed layout again, but with one text column after two numbers.
    ExpectRandomAccessMatches(Generate(TableBytes::Fixed(), {2, 2, 1, 4}, 60));
}

// Collects, in order, every percent that `DecodeTable` passes to its progress callback.
std::vector<unsigned> Progress(const Bytes& bytes)
{
    std::vector<unsigned> reported;
    DecodeTable(bytes.data(), bytes.size(), [&reported](unsigned percent) { reported.push_back(percent); });
    return reported;
}

// Gives 0, 1, …, count−1. For example, `Percents(3)` is {0, 1, 2}.
std::vector<unsigned> Percents(unsigned count)
{
    std::vector<unsigned> percents(count);
    for (unsigned i = 0; i < count; ++i)
        percents[i] = i;
    return percents;
}

// The expected lists agree with floor(100 × row / rows), reported once when it changes. With 3
// rows this gives 0, 33 and 66. With 250 rows, rows 0, 1 and 2 all give 0, which is reported once.
// 100 is never reported, and an empty table reports nothing.
TEST(TableView, ReportsEachWholePercentOnce)
{
    const struct {
        std::size_t rows;
        std::vector<unsigned> expected;
    } cases[] = {
        {0, {}}, {1, {0}}, {3, {0, 33, 66}}, {4, {0, 25, 50, 75}}, {200, Percents(100)}, {250, Percents(100)},
    };
    for (const auto& c : cases) {
        // Fixed-size rows and rows with texts are indexed differently.
        for (const std::vector<std::int32_t>& types : {std::vector<std::int32_t>{2, 4}, {2, 1}}) {
            const Bytes bytes = Generate(TableBytes::Compact(), types, c.rows).bytes;
            EXPECT_EQ(Progress(bytes), c.expected) << c.rows << " rows, second code " << types[1];
        }
    }
}

// Row 3's text is written by hand as a length of 5 followed by only two bytes, so the table ends
// inside it. Only the percents of rows 1 and 2 arrive before the throw.
TEST(TableView, ReportsTheRowsDoneBeforeACutRow)
{
    const Bytes bytes = TableBytes::Compact().Column("T", 1)
                            .Row(1).Text("abcdef").Row(2).Text("").Row(3).U16(5).Raw("ab")
                            .Bytes();
    std::vector<unsigned> reported;
    EXPECT_THROW(DecodeTable(bytes.data(), bytes.size(), [&reported](unsigned p) { reported.push_back(p); }),
                 TableError);
    EXPECT_EQ(reported, (std::vector<unsigned>{0, 33}));
}

// Rows are indexed while their bytes arrive: no byte is read before it is in (those not in yet
// are zeros here, which would misplace every row after them), the index is the one all the
// bytes give, and a row past bytes that stop coming is refused.
TEST(TableView, RowsAreIndexedAsTheirBytesArrive)
{
    // One text column between two fixed-size ones, so row starts depend on every earlier text
    // length.
    TableBytes builder = TableBytes::Compact().Column("N", 2).Column("T", 1).Column("R", 4);
    constexpr std::uint32_t kRows = 200000;  // some 4 MB: several waits of a megabyte or more
    for (std::uint32_t row = 0; row < kRows; ++row)
        builder.Row(row).U32(row).Text("text " + std::to_string(row % 997)).Real(0.5f);
    const Bytes whole = builder.Bytes();
    ByteReader reader(whole.data(), whole.size());
    const TableHeader header = DecodeHeader(reader);
    const std::vector<ColumnDescriptor> columns = DecodeColumnDescriptors(reader, header);
    // The reference index, built over the whole buffer at once. `reader.Offset()` is where the
    // rows begin, just after the column descriptors.
    const TableView expected(whole.data(), whole.size(), reader.Offset(), header, columns);

    // Two runs: one where every byte arrives, and one where the bytes stop halfway.
    for (const std::size_t stop : {whole.size(), whole.size() / 2}) {
        Bytes arriving(whole.size(), 0);
        std::size_t in = 0;
        int waits = 0;
        // The bytes come in pieces of 256 KB, as far as `stop`.
        const BytesIn bytesIn = [&](std::size_t count) {
            ++waits;
            // Whatever is asked, at least 256 KB more than is already in arrives, or `count` if
            // that is larger, but never past `stop`. For example, with `in` = 0 and `count` = 100,
            // `target` = 262144. Once `stop` is reached every call returns `stop`, which is how
            // the view learns no more is coming.
            const std::size_t target = std::min(stop, std::max(count, in + (std::size_t{256} << 10)));
            std::copy(whole.begin() + static_cast<std::ptrdiff_t>(in), whole.begin() + static_cast<std::ptrdiff_t>(target),
                      arriving.begin() + static_cast<std::ptrdiff_t>(in));
            in = std::max(in, target);
            return in;
        };
        // Brings in the header and descriptors before the view is built. This call also counts
        // towards `waits`.
        bytesIn(reader.Offset());
        if (stop == whole.size()) {
            const TableView view(arriving.data(), arriving.size(), reader.Offset(), header, columns, {}, bytesIn);
            // The count includes the call above. About 4 MB in 256 KB pieces, requested as rows
            // are indexed, needs many more than three.
            EXPECT_GT(waits, 3);
            for (std::size_t row = 0; row < kRows; ++row)
                ASSERT_EQ(view.RowOffset(row), expected.RowOffset(row)) << row;
            continue;
        }
        // Ends at the row in which `stop` falls. For example, with row starts 100, 150 and 200 and
        // `stop` 170, it stops at row 1. A row whose next row starts exactly at `stop` is whole,
        // so the loop moves past it.
        std::size_t firstCut = 0;
        while (firstCut + 1 < kRows && expected.RowOffset(firstCut + 1) <= stop)
            ++firstCut;
        try {
            const TableView view(arriving.data(), arriving.size(), reader.Offset(), header, columns, {}, bytesIn);
            FAIL() << "rows past the bytes that came were indexed";
        } catch (const TableError& error) {
            // The cut must be refused with the illegal-file message and must name that first cut
            // row.
            EXPECT_EQ(error.Message(), std::wstring(messages::kIllegalFile));
            EXPECT_EQ(error.Detail().row, firstCut);
        }
    }
}

}  // namespace
