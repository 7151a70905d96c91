// Comparing two versions of a table: which columns and rows were added, removed or retyped,
// and which cells show a different text, with repeats of a label or id matched in order.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "TableBytes.h"
#include "TableDecoder.h"
#include "TableDiff.h"

namespace {

using Bytes = std::vector<unsigned char>;
using Value = std::variant<std::uint32_t, float, std::string>;

// A column as the test writes it: the label becomes the column name, and type is the raw type code
// stored in the descriptor.
struct ColumnShape {
    std::string label;
    std::int32_t type;
};

// The id becomes the row's identifier. The cells must follow the table's columns in order, with a
// value kind that fits each column's code.
struct RowShape {
    std::uint32_t id;
    std::vector<Value> cells;
};

struct TableShape {
    std::vector<ColumnShape> columns;
    std::vector<RowShape> rows;
};

// Builds a float from an exact bit pattern, so the tests can control NaN payloads and signs that
// arithmetic would not produce reliably.
float RealFromBits(std::uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

// Writes the shape in either layout. Each cell is encoded by its variant kind, not by its column's
// type code, which is how a retyped column can hold a value its code does not describe.
Bytes Write(const TableShape& shape, bool fixed = false)
{
    TableBytes out = fixed ? TableBytes::Fixed() : TableBytes::Compact();
    for (const ColumnShape& column : shape.columns)
        out.Column(column.label, column.type);
    for (const RowShape& row : shape.rows) {
        out.Row(row.id);
        for (const Value& cell : row.cells) {
            if (const auto* number = std::get_if<std::uint32_t>(&cell))
                out.U32(*number);
            else if (const auto* real = std::get_if<float>(&cell))
                out.Real(*real);
            else
                out.Text(std::get<std::string>(cell));
        }
    }
    return out.Bytes();
}

// The label is the column's name as ColumnName yields it, which stops at the first zero byte (see
// LabelsAreTheNameBytesUpToTheFirstZero).
std::string Label(const TableView& table, std::uint32_t column)
{
    return std::string(ColumnName(table.Columns()[column]));
}

// Prints the id and the row's position, so a repeated id can be told apart: id 7 in row 2 reads
// "7@2".
std::string RowText(const TableView& table, std::uint32_t row)
{
    return std::to_string(table.RowId(row)) + "@" + std::to_string(row);
}

// The diff as lines that read like the expectations: "+col D", "-col B", "~col A 2->4",
// "+row 4@2" (id 4, the new table's row 2), "-row 1@0", and for a changed row
// "row 7@1<-0 B: b -> c" (the new table's row 1, the old table's row 0).
std::vector<std::string> Describe(const TableView& oldTable, const TableView& newTable, const TableDiff& diff)
{
    // Lines come in a fixed order: added columns, removed columns, retyped columns, added rows,
    // removed rows, then changed cells. The expectations depend on that order.
    std::vector<std::string> lines;
    for (const std::uint32_t column : diff.addedColumns)
        lines.push_back("+col " + Label(newTable, column));
    for (const std::uint32_t column : diff.removedColumns)
        lines.push_back("-col " + Label(oldTable, column));
    // retypedColumns holds indexes into matchedColumns, not column numbers, so the match supplies
    // both sides' column numbers.
    for (const std::uint32_t match : diff.retypedColumns) {
        const ColumnMatch& m = diff.matchedColumns[match];
        lines.push_back("~col " + Label(newTable, m.newColumn) + " " +
                        std::to_string(oldTable.Columns()[m.oldColumn].type) + "->" +
                        std::to_string(newTable.Columns()[m.newColumn].type));
    }
    for (const std::uint32_t row : diff.addedRows)
        lines.push_back("+row " + RowText(newTable, row));
    for (const std::uint32_t row : diff.removedRows)
        lines.push_back("-row " + RowText(oldTable, row));
    for (const ChangedRow& row : diff.changedRows) {
        // A changed row pairs an old and a new row, and the pair must always share one id.
        EXPECT_EQ(oldTable.RowId(row.oldRow), newTable.RowId(row.newRow));
        // CellsOf yields indexes into matchedColumns for the cells of this row whose texts differ.
        for (const std::uint32_t match : diff.CellsOf(row)) {
            const ColumnMatch& m = diff.matchedColumns[match];
            // Fresh buffers are made for each cell, and they stay alive until the line has been
            // built from the texts.
            CellTextBuffer oldBuffer;
            CellTextBuffer newBuffer;
            const CellChangeText texts = ChangedCellText(oldTable, newTable, row, m, oldBuffer, newBuffer);
            lines.push_back("row " + RowText(newTable, row.newRow) + "<-" + std::to_string(row.oldRow) + " " +
                            Label(newTable, m.newColumn) + ": " + std::string(texts.oldText) + " -> " +
                            std::string(texts.newText));
        }
    }
    return lines;
}

std::vector<std::string> DiffLines(const Bytes& oldBytes, const Bytes& newBytes)
{
    const TableView oldTable = DecodeTable(oldBytes.data(), oldBytes.size());
    const TableView newTable = DecodeTable(newBytes.data(), newBytes.size());
    const TableDiff diff = DiffTables(oldTable, newTable);
    const std::vector<std::string> lines = Describe(oldTable, newTable, diff);
    // Differs() must agree with whether any line was produced, so an empty expectation also checks
    // that the diff reports no difference.
    EXPECT_EQ(diff.Differs(), !lines.empty());
    return lines;
}

using Lines = std::vector<std::string>;

// Contains one text, one integer and one real column, plus a row holding empty values.
const TableShape kItems = {
    {{"Name", 1}, {"Level", 2}, {"Weight", 4}},
    {{1, {std::string("sword"), 3u, 1.5f}}, {2, {std::string("shield"), 4u, 6.0f}}, {3, {std::string(""), 0u, 0.0f}}},
};

TEST(TableDiff, FindsWhatChanged)
{
    // nan and otherNan differ only in payload bits and both print as "nan", so that column shows
    // no change. negativeNan sets the sign bit and prints "-nan", so its column is listed.
    const float nan = RealFromBits(0x7FC00000u);
    const float otherNan = RealFromBits(0x7FC00001u);
    const float negativeNan = RealFromBits(0xFFC00000u);
    // oldShape and newShape are written in the compact layout, and then old fixed against new
    // compact. expected lists the Describe lines in their fixed order.
    const struct {
        const char* what;
        TableShape oldShape;
        TableShape newShape;
        Lines expected;
    } cases[] = {
        {"equal", kItems, kItems, {}},
        {"no rows, no columns", {}, {}, {}},
        {"a row inserted in the middle shifts nothing",
         {{{"A", 2}}, {{1, {10u}}, {2, {20u}}, {3, {30u}}}},
         {{{"A", 2}}, {{1, {10u}}, {9, {90u}}, {2, {20u}}, {3, {30u}}}},
         {"+row 9@1"}},
        {"rows added and removed, each in its own table's order",
         {{{"A", 2}}, {{3, {1u}}, {1, {1u}}, {8, {1u}}, {2, {1u}}}},
         {{{"A", 2}}, {{2, {1u}}, {5, {1u}}, {3, {1u}}, {4, {1u}}}},
         {"+row 5@1", "+row 4@3", "-row 1@1", "-row 8@2"}},
        {"changed rows in the new table's order",
         {{{"A", 2}}, {{1, {1u}}, {2, {2u}}, {3, {3u}}}},
         {{{"A", 2}}, {{3, {30u}}, {1, {10u}}, {2, {2u}}}},
         {"row 3@0<-2 A: 3 -> 30", "row 1@1<-0 A: 1 -> 10"}},
        {"columns added and removed, the rest still compared",
         {{{"A", 2}, {"B", 1}, {"C", 4}}, {{1, {1u, std::string("x"), 1.0f}}}},
         {{{"D", 2}, {"A", 2}, {"C", 4}}, {{1, {5u, 1u, 2.0f}}}},
         {"+col D", "-col B", "row 1@0<-0 C: 1.000000 -> 2.000000"}},
        {"retyped columns are compared by their texts",
         {{{"Int", 2}, {"Code", 2}, {"Text", 1}, {"Rate", 4}, {"Same", 1}},
          {{1, {1u, 7u, std::string("5"), 0.5f, std::string("a")}}}},
         {{{"Int", 4}, {"Code", 3}, {"Text", 2}, {"Rate", 5}, {"Same", 1}},
          {{1, {1.0f, 7u, 5u, 0.5f, std::string("a")}}}},
         {"~col Int 2->4", "~col Code 2->3", "~col Text 1->2", "~col Rate 4->5",
          "row 1@0<-0 Int: 1 -> 1.000000"}},
        {"a retyped column without rows",
         {{{"R", 6}}, {}}, {{{"R", 4}}, {}}, {"~col R 6->4"}},
        {"repeated ids: the k-th with the k-th",
         {{{"A", 1}}, {{7, {std::string("a")}}, {5, {std::string("x")}}, {7, {std::string("b")}}}},
         {{{"A", 1}}, {{5, {std::string("x")}}, {7, {std::string("a")}}, {7, {std::string("c")}}}},
         {"row 7@2<-2 A: b -> c"}},
        {"repeated ids: more in the old table",
         {{{"A", 2}}, {{7, {1u}}, {7, {2u}}, {7, {3u}}}},
         {{{"A", 2}}, {{7, {1u}}}},
         {"-row 7@1", "-row 7@2"}},
        {"repeated ids: more in the new table",
         {{{"A", 2}}, {{7, {1u}}}},
         {{{"A", 2}}, {{7, {9u}}, {7, {1u}}}},
         {"+row 7@1", "row 7@0<-0 A: 1 -> 9"}},
        {"repeated labels: the k-th with the k-th",
         {{{"X", 2}, {"X", 2}}, {{1, {1u, 2u}}}},
         {{{"X", 2}, {"Y", 2}, {"X", 2}}, {{1, {1u, 0u, 3u}}}},
         {"+col Y", "row 1@0<-0 X: 2 -> 3"}},
        {"repeated labels: more in the old table",
         {{{"X", 2}, {"X", 1}, {"X", 4}}, {{1, {1u, std::string("t"), 1.0f}}}},
         {{{"X", 2}}, {{1, {1u}}}},
         {"-col X", "-col X"}},
        {"reals compared by their texts",
         {{{"NaN", 4}, {"SignedNaN", 4}, {"Zero", 4}, {"Tiny", 5}, {"Big", 4}},
          {{1, {nan, nan, 0.0f, 1e-7f, 1e30f}}}},
         {{{"NaN", 4}, {"SignedNaN", 4}, {"Zero", 4}, {"Tiny", 5}, {"Big", 4}},
          {{1, {otherNan, negativeNan, -0.0f, 2e-7f, 1.0000001e30f}}}},
         {"row 1@0<-0 SignedNaN: nan -> -nan", "row 1@0<-0 Zero: 0.000000 -> -0.000000",
          "row 1@0<-0 Big: 1000000015047466219876688855040.000000 -> 1000000090605329945791012274176.000000"}},
        {"texts and integers by their bytes",
         {{{"T", 1}, {"U", 1}, {"V", 1}, {"W", 3}}, {{1, {std::string(""), std::string("ab"), std::string("ab"), 0xFFFFFFFFu}}}},
         {{{"T", 1}, {"U", 1}, {"V", 1}, {"W", 3}}, {{1, {std::string(""), std::string("abc"), std::string("a"), 0u}}}},
         {"row 1@0<-0 U: ab -> abc", "row 1@0<-0 V: ab -> a", "row 1@0<-0 W: 4294967295 -> 0"}},
        {"an emptied text",
         {{{"T", 1}}, {{1, {std::string("x")}}}}, {{{"T", 1}}, {{1, {std::string("")}}}},
         {"row 1@0<-0 T: x -> "}},
        {"everything removed",
         kItems, {},
         {"-col Name", "-col Level", "-col Weight", "-row 1@0", "-row 2@1", "-row 3@2"}},
    };
    for (const auto& c : cases) {
        // The second check writes the old table in the fixed layout and the new one in the compact
        // layout, and expects the same lines.
        EXPECT_EQ(DiffLines(Write(c.oldShape), Write(c.newShape)), c.expected) << c.what;
        // The layout is no part of what a table holds.
        EXPECT_EQ(DiffLines(Write(c.oldShape, true), Write(c.newShape, false)), c.expected) << c.what << ", fixed to compact";
    }
}

// The compact layout keeps the name bytes after a zero, so the old label is "Ab" even though the
// stored name is "Ab\0c". The 64-byte name fills the fixed field with no zero after it. Both
// columns match, and only the cell that goes from 2 to 3 is reported.
TEST(TableDiff, LabelsAreTheNameBytesUpToTheFirstZero)
{
    const std::string full(64, 'n');
    // A compact name stores its bytes after a zero too; the fixed layout pads with zeros.
    const Bytes oldBytes = TableBytes::Compact().Column(full, 2).Column(std::string("Ab\0c", 4), 2).Row(1).U32(1).U32(2).Bytes();
    const Bytes newBytes = TableBytes::Fixed().Column(full, 2).Column("Ab", 2).Row(1).U32(1).U32(3).Bytes();
    EXPECT_EQ(DiffLines(oldBytes, newBytes), (Lines{"row 1@0<-0 Ab: 2 -> 3"}));
}

// The same answers as the plain reading of the rules, on random tables with repeated ids and
// labels, every kind of cell and a few retyped columns.
struct NaiveChange {
    // A cell change as the plain rules find it: the row pair, the new column, and both texts.
    std::uint32_t newRow;
    std::uint32_t oldRow;
    std::uint32_t newColumn;
    std::string oldText;
    std::string newText;
};

// Counts the earlier rows with the same id. For ids 7,5,7, row 2 gets 1, meaning it is the second
// 7.
std::size_t Occurrence(const TableView& table, std::size_t row)
{
    std::size_t earlier = 0;
    for (std::size_t r = 0; r < row; ++r)
        earlier += table.RowId(r) == table.RowId(row);
    return earlier;
}

// The post-decrement makes the test true on the (occurrence+1)-th row with the id. For ids 7,5,7
// and occurrence 1 it returns row 2. It returns -1 when there are fewer such rows.
long FindOccurrence(const TableView& table, std::uint32_t id, std::size_t occurrence)
{
    for (std::size_t r = 0; r < table.RowCount(); ++r) {
        if (table.RowId(r) == id && occurrence-- == 0)
            return static_cast<long>(r);
    }
    return -1;
}

// Works the same way for column labels, returning the k-th column with the label, or -1.
long FindLabel(const TableView& table, std::string_view label, std::size_t occurrence)
{
    for (std::size_t k = 0; k < table.ColumnCount(); ++k) {
        if (ColumnName(table.Columns()[k]) == label && occurrence-- == 0)
            return static_cast<long>(k);
    }
    return -1;
}

// Pairs the k-th row with an id in the new table with the k-th in the old table, and the k-th
// column with a label likewise. It compares every paired cell by its text, taking new rows in
// order and then new columns in order. The diff's changes are checked against this list entry by
// entry, so their order must match too.
std::vector<NaiveChange> NaiveChanges(const TableView& oldTable, const TableView& newTable)
{
    std::vector<NaiveChange> changes;
    for (std::size_t row = 0; row < newTable.RowCount(); ++row) {
        const long oldRow = FindOccurrence(oldTable, newTable.RowId(row), Occurrence(newTable, row));
        if (oldRow < 0)
            continue;
        for (std::size_t k = 0; k < newTable.ColumnCount(); ++k) {
            const std::string_view label = ColumnName(newTable.Columns()[k]);
            std::size_t earlier = 0;
            for (std::size_t j = 0; j < k; ++j)
                earlier += ColumnName(newTable.Columns()[j]) == label;
            const long oldColumn = FindLabel(oldTable, label, earlier);
            if (oldColumn < 0)
                continue;
            const std::string oldText = oldTable.CellText(oldRow, oldColumn);
            const std::string newText = newTable.CellText(row, k);
            if (oldText != newText)
                changes.push_back({static_cast<std::uint32_t>(row), static_cast<std::uint32_t>(oldRow),
                                   static_cast<std::uint32_t>(k), oldText, newText});
        }
    }
    return changes;
}

// Ids fall in 0 to rows/2, so repeats are common: 20 rows use ids 0 to 10. A third of the texts
// are empty, and the rest are one to three copies of a single character. Integers are 0 to 2.
// Reals are one of three quiet NaN payloads a quarter of the time, otherwise negative zero or one.
// The values are kept this small so that many cells are equal.
TableShape RandomTable(std::mt19937& random, const std::vector<ColumnShape>& columns, std::size_t rows)
{
    TableShape shape{columns, {}};
    for (std::size_t r = 0; r < rows; ++r) {
        RowShape row{static_cast<std::uint32_t>(random() % (rows / 2 + 1)), {}};
        for (const ColumnShape& column : columns) {
            if (column.type == 1)
                row.cells.push_back(random() % 3 == 0 ? std::string() : std::string(random() % 3 + 1, "ab1"[random() % 3]));
            else if (column.type == 2 || column.type == 3)
                row.cells.push_back(static_cast<std::uint32_t>(random() % 3));
            else
                row.cells.push_back(RealFromBits(random() % 4 == 0 ? 0x7FC00000u + random() % 3 : random() % 2 ? 0x80000000u : 0x3F800000u));
        }
        shape.rows.push_back(std::move(row));
    }
    return shape;
}

TEST(TableDiff, AgreesWithThePlainReadingOfTheRules)
{
    // The fixed seed makes each round repeat exactly. Layouts vary per round: the old table is
    // fixed on even rounds, and the new one on every third round.
    std::mt19937 random(2024);
    // Both tables repeat "t". "gone" and "new" exist on only one side, and "r" and "x" are
    // retyped, so label matching, additions, removals and cross-type text comparison all occur.
    const std::vector<ColumnShape> oldColumns = {{"id", 2}, {"t", 1}, {"r", 4}, {"t", 1}, {"n", 3}, {"gone", 2}, {"x", 1}};
    const std::vector<ColumnShape> newColumns = {{"t", 1}, {"new", 1}, {"id", 2}, {"r", 5}, {"x", 2}, {"t", 1}, {"n", 3}};
    for (int round = 0; round < 40; ++round) {
        // Each table gets 0 to 29 rows, which includes empty tables.
        const Bytes oldBytes = Write(RandomTable(random, oldColumns, random() % 30), round % 2 == 0);
        const Bytes newBytes = Write(RandomTable(random, newColumns, random() % 30), round % 3 == 0);
        const TableView oldTable = DecodeTable(oldBytes.data(), oldBytes.size());
        const TableView newTable = DecodeTable(newBytes.data(), newBytes.size());
        const TableDiff diff = DiffTables(oldTable, newTable);

        std::vector<NaiveChange> found;
        for (const ChangedRow& row : diff.changedRows) {
            for (const std::uint32_t match : diff.CellsOf(row)) {
                CellTextBuffer oldBuffer;
                CellTextBuffer newBuffer;
                const ColumnMatch& column = diff.matchedColumns[match];
                const CellChangeText texts = ChangedCellText(oldTable, newTable, row, column, oldBuffer, newBuffer);
                found.push_back({row.newRow, row.oldRow, column.newColumn, std::string(texts.oldText), std::string(texts.newText)});
            }
        }
        const std::vector<NaiveChange> expected = NaiveChanges(oldTable, newTable);
        ASSERT_EQ(found.size(), expected.size()) << "round " << round;
        for (std::size_t i = 0; i < found.size(); ++i) {
            EXPECT_EQ(found[i].newRow, expected[i].newRow) << "round " << round << ", change " << i;
            EXPECT_EQ(found[i].oldRow, expected[i].oldRow) << "round " << round << ", change " << i;
            EXPECT_EQ(found[i].newColumn, expected[i].newColumn) << "round " << round << ", change " << i;
            EXPECT_EQ(found[i].oldText, expected[i].oldText) << "round " << round << ", change " << i;
            EXPECT_EQ(found[i].newText, expected[i].newText) << "round " << round << ", change " << i;
        }

        // Added and removed rows are counted by the same k-th-with-k-th rule. Only their numbers
        // are compared with the diff.
        std::size_t added = 0;
        for (std::size_t row = 0; row < newTable.RowCount(); ++row)
            added += FindOccurrence(oldTable, newTable.RowId(row), Occurrence(newTable, row)) < 0;
        std::size_t removed = 0;
        for (std::size_t row = 0; row < oldTable.RowCount(); ++row)
            removed += FindOccurrence(newTable, oldTable.RowId(row), Occurrence(oldTable, row)) < 0;
        EXPECT_EQ(diff.addedRows.size(), added) << "round " << round;
        EXPECT_EQ(diff.removedRows.size(), removed) << "round " << round;
    }
}

}  // namespace
