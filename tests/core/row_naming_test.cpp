// Naming rows by their _NameID: every row gets the text of the first catalogue entry whose mid
// is its identifier, each entry's text is stored once, and rows without an entry keep their
// number, whether the identifiers are numbers or texts, in order or scattered.
#include <gtest/gtest.h>

#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "ByteReader.h"
#include "Catalogue.h"
#include "Random.h"
#include "RowNaming.h"
#include "TableBytes.h"
#include "TableDecoder.h"

namespace {

Catalogue CatalogueOf(const std::string& messages)
{
    const std::string xml = "<messages>" + messages + "</messages>";
    return Catalogue::Parse(reinterpret_cast<const unsigned char*>(xml.data()), xml.size(), "in memory");
}

// The name of each row, or nothing where it keeps its number.
std::vector<std::optional<std::string>> Names(const RowNaming& naming)
{
    std::vector<std::optional<std::string>> names;
    for (const std::int32_t index : naming.nameOfRow)
        names.push_back(index < 0 ? std::nullopt : std::optional<std::string>(naming.names[index]));
    return names;
}

const Catalogue& Small()
{
    static const Catalogue catalogue = CatalogueOf(
        "<message mid=\"5\">five</message><message mid=\"7\">seven</message><message mid=\"7\">later seven</message>"
        "<message mid=\"3\"></message><message mid=\"4\"/><message mid=\"0042\">padded</message>"
        "<message mid=\"42\">plain</message><message mid=\"x\">ex</message><message mid=\"8\">five</message>");
    return catalogue;
}

TEST(NameRows, NumbersNameRowsByTheFirstEntryOfTheirValue)
{
    const std::vector<std::uint32_t> ids = {5, 5, 7, 9, 42, 3, 4, 7, 8, 0};
    TableBytes bytes = TableBytes::Compact().Column("_NameID", 2);
    for (std::size_t row = 0; row < ids.size(); ++row)
        bytes.Row(static_cast<std::uint32_t>(row)).U32(ids[row]);
    const std::vector<unsigned char> file = bytes.Bytes();
    const TableView table = DecodeTable(file.data(), file.size());
    const RowNaming naming = NameRows(table, 0, Small());
    const std::vector<std::optional<std::string>> expected = {"five", "five", "seven", std::nullopt, "plain",
                                                              "", "", "seven", "five", std::nullopt};
    EXPECT_EQ(Names(naming), expected);
    // One name per entry met: rows of one entry share it, empty texts are one name, and two
    // entries of equal texts are two.
    EXPECT_EQ(naming.nameOfRow[0], naming.nameOfRow[1]);
    EXPECT_EQ(naming.nameOfRow[2], naming.nameOfRow[7]);
    EXPECT_EQ(naming.nameOfRow[5], naming.nameOfRow[6]);
    EXPECT_NE(naming.nameOfRow[0], naming.nameOfRow[8]);
    EXPECT_EQ(naming.names.Size(), 5u);
}

TEST(NameRows, TextsNameRowsByTheirExactBytes)
{
    const std::vector<std::string> ids = {"0042", "42", "x", "X", "7", " 7", "", "5"};
    TableBytes bytes = TableBytes::Compact().Column("_NameID", 1);
    for (std::size_t row = 0; row < ids.size(); ++row)
        bytes.Row(static_cast<std::uint32_t>(row)).Text(ids[row]);
    const std::vector<unsigned char> file = bytes.Bytes();
    const TableView table = DecodeTable(file.data(), file.size());
    const std::vector<std::optional<std::string>> expected = {"padded", "plain", "ex", std::nullopt,
                                                              "seven", std::nullopt, std::nullopt, "five"};
    EXPECT_EQ(Names(NameRows(table, 0, Small())), expected);
}

// Thousands of rows whose identifiers run in order, repeat or jump anywhere, in a table whose
// name column is not the first: each row as the catalogue finds its identifier, to the last;
// names numbered in the order rows first meet them and every per cent told once, in order,
// also when two threads share the rows.
TEST(NameRows, ManyRowsAsTheCatalogueFindsEachIdentifier)
{
    std::string messages;
    for (std::uint32_t mid = 0; mid < 3000; mid += 2)
        messages += "<message mid=\"" + std::to_string(mid) + "\">n" + std::to_string(mid % 700) + "</message>";
    const Catalogue catalogue = CatalogueOf(messages);
    Random random(7);
    for (const std::uint32_t rows : {1u, 9u, 17u, 5000u, 120001u}) {
        TableBytes bytes = TableBytes::Fixed().Column("Other", 1).Column("_NameID", 2);
        for (std::uint32_t row = 0; row < rows; ++row) {
            const std::uint32_t id = random.PerMille(300) ? random.Between(0, 4000) : row;
            bytes.Row(row).Text(std::string(row % 5, 'a')).U32(id);
        }
        const std::vector<unsigned char> file = bytes.Bytes();
        const TableView table = DecodeTable(file.data(), file.size());
        std::vector<unsigned> percents;
        const RowNaming naming = NameRows(table, 1, catalogue, [&](unsigned percent) { percents.push_back(percent); });
        ASSERT_EQ(naming.nameOfRow.size(), rows);
        if (rows >= 100) {
            std::vector<unsigned> everyPercent(100);
            std::iota(everyPercent.begin(), everyPercent.end(), 0u);
            EXPECT_EQ(percents, everyPercent) << rows << " rows";
        }
        std::int32_t named = 0;
        for (std::uint32_t row = 0; row < rows; ++row) {
            const std::int32_t index = naming.nameOfRow[row];
            ASSERT_LE(index, named) << rows << " rows, row " << row << ": a name numbered before its first row";
            named += index == named ? 1 : 0;
        }
        for (std::uint32_t row = 0; row < rows; ++row) {
            const auto found = catalogue.FindNumber(ByteReader::LoadU32(table.Cell(row, 1).data));
            const std::int32_t index = naming.nameOfRow[row];
            ASSERT_EQ(index >= 0, found.has_value()) << rows << " rows, row " << row;
            if (found) {
                ASSERT_EQ(naming.names[index], *found) << rows << " rows, row " << row;
            }
        }
    }
}

}  // namespace
