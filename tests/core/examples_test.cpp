// The sample data in examples/ shows what the README promises: each table decodes, its rows are
// named by the sample catalogue except the few it leaves out, and items 3.2 differs from 3.1 in
// layout, in a column and in rows added and removed. (That the files are what qrb-make-samples
// writes is checked by examples_test.sh.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "Catalogue.h"
#include "RowNaming.h"
#include "TableDecoder.h"

namespace {

// Found from this source file's own location, so the tests need the source tree in place at run
// time.
const std::filesystem::path kExamples = std::filesystem::path(__FILE__).parent_path() / "../../examples";

struct LoadedTable {
    // The vector owns the buffer. Returning the struct moves the vector, and a moved vector keeps
    // the same buffer, so the view still points at valid bytes.
    std::vector<unsigned char> bytes;  // the view reads these
    TableView view;
};

LoadedTable Load(const std::string& name)
{
    // A file that can't be opened leaves `bytes` empty.
    std::ifstream file(kExamples / name, std::ios::binary);
    LoadedTable table;
    table.bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    table.view = DecodeTable(table.bytes.data(), table.bytes.size());
    return table;
}

// Column names in descriptor order, so comparing two lists checks order as well as content.
std::vector<std::string> Labels(const TableView& table)
{
    std::vector<std::string> labels;
    for (const ColumnDescriptor& column : table.Columns())
        labels.emplace_back(ColumnName(column));
    return labels;
}

std::set<std::uint32_t> RowIds(const TableView& table)
{
    std::set<std::uint32_t> ids;
    for (std::size_t row = 0; row < table.RowCount(); ++row)
        ids.insert(table.RowId(row));
    return ids;
}

// set_difference needs sorted ranges, which std::set always gives; the result is the ids in `from`
// but not in `taken`.
std::set<std::uint32_t> Minus(const std::set<std::uint32_t>& from, const std::set<std::uint32_t>& taken)
{
    std::set<std::uint32_t> rest;
    std::set_difference(from.begin(), from.end(), taken.begin(), taken.end(), std::inserter(rest, rest.end()));
    return rest;
}

// Each file must decode with its expected layout tag and more than 20 rows, and the rows left
// without a catalogue name must be exactly the listed ids, no more and no fewer.
TEST(Examples, TablesDecodeAndTheCatalogueNamesTheirRows)
{
    struct Case {
        const char* file;
        std::uint32_t tag;
        std::set<std::uint32_t> unnamedIds;
    };
    const Case cases[] = {
        {"items-3.1.ext", kCompactTag, {99001, 99002}},
        {"items-3.2.qrb", kFixedTag, {}},
        {"skills.qrb", kFixedTag, {1999}},
    };
    const Catalogue catalogue = Catalogue::Load((kExamples / "uistring.xml").string());
    for (const Case& test : cases) {
        SCOPED_TRACE(test.file);
        const LoadedTable table = Load(test.file);
        EXPECT_EQ(table.view.Header().tag, test.tag);
        EXPECT_GT(table.view.RowCount(), 20u);
        const auto nameColumn = FindNameColumn(table.view);
        ASSERT_TRUE(nameColumn.has_value());
        const RowNaming naming = NameRows(table.view, *nameColumn, catalogue);
        std::set<std::uint32_t> unnamed;
        for (std::size_t row = 0; row < table.view.RowCount(); ++row) {
            // A negative index means the catalogue had no name for the row.
            if (naming.nameOfRow[row] < 0)
                unnamed.insert(table.view.RowId(row));
        }
        EXPECT_EQ(unnamed, test.unnamedIds);
    }
}

TEST(Examples, ItemsVersionTwoAddsAColumnAndRowsAndRemovesRows)
{
    const LoadedTable old = Load("items-3.1.ext");
    const LoadedTable now = Load("items-3.2.qrb");

    std::vector<std::string> labels = Labels(now.view);
    // Only after removing the added column must the rest match the old labels one for one and in
    // the same order, so a moved or renamed column would also fail.
    const auto added = std::find(labels.begin(), labels.end(), "Durability");
    ASSERT_NE(added, labels.end());
    labels.erase(added);
    EXPECT_EQ(labels, Labels(old.view));

    const std::set<std::uint32_t> oldIds = RowIds(old.view);
    const std::set<std::uint32_t> newIds = RowIds(now.view);
    // Ids only in 3.1 are the removed rows; ids only in 3.2 are the added ones.
    EXPECT_EQ(Minus(oldIds, newIds), (std::set<std::uint32_t>{11201, 99001, 99002}));
    EXPECT_EQ(Minus(newIds, oldIds), (std::set<std::uint32_t>{11008, 11308, 21010, 31011, 31012}));
}

}  // namespace
