// Hostile files one after another through the real loader in one process: every cut of small
// valid tables of both layouts and a thousand seeded mutations. Each load ends either with the
// table or with one of the loader's messages and an empty grid, and good tables still load
// right after any of them. The sanitizer build runs it too.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Random.h"
#include "SilentReport.h"
#include "ViewerHarness.h"

namespace {

using Bytes = std::vector<unsigned char>;

// A small table of every column type, in either layout.
TableBytes EveryType(TableBytes table)
{
    table.Column("_NameID", ColumnTypeNumber).Column("Text", ColumnTypeText).Column("Alt", ColumnTypeNumberAlt)
        .Column("Real", ColumnTypeReal).Column("RealAlt", ColumnTypeRealAlt);
    const char* const texts[] = {"", "stone", "\xE7\x9F\xB3\xE5\xA4\xB4", "a\nb", "\xFF\xED\xA0\x80"};
    for (std::uint32_t row = 0; row < 5; ++row)
        table.Row(100 + row).U32(row + 1).Text(texts[row]).U32(0xFFFFFFFFu - row).U32(0x3FC00000u).U32(0xBF800000u);
    return table;
}

// The seeds of the mutations: valid files of both layouts.
std::vector<Bytes> ValidFiles()
{
    return {EveryType(TableBytes::Compact()).Bytes(), EveryType(TableBytes::Fixed()).Bytes(),
            TableBytes::Compact().Column("T", ColumnTypeText).Row(1).Text("x").Bytes(),
            TableBytes::Fixed().Column("N", ColumnTypeNumber).Bytes()};
}

// Values that counts and lengths are set to: empty, the limits of their fields and next to them.
const std::uint32_t kCounts[] = {0, 1, 0x7F, 0x80, 0xFF, 0x100, 0x7FFF, 0x8000, 0xFFFE, 0xFFFF, 0x10000, 0x7FFFFFFF,
                                 0x80000000u, 0xFFFFFFFEu, 0xFFFFFFFFu};

void Put(Bytes& bytes, std::size_t at, std::uint32_t value, std::size_t width)
{
    for (std::size_t k = 0; k < width && at + k < bytes.size(); ++k)
        bytes[at + k] = static_cast<unsigned char>(value >> (8 * k));
}

Bytes Mutated(const std::vector<Bytes>& seeds, Random& random)
{
    Bytes bytes = seeds[random.Between(0, static_cast<std::uint32_t>(seeds.size() - 1))];
    const auto anywhere = [&] { return random.Between(0, static_cast<std::uint32_t>(bytes.size() - 1)); };
    const unsigned changes = random.Between(1, 3);
    for (unsigned change = 0; change < changes; ++change) {
        switch (random.Between(0, 4)) {
        case 0:  // a bit flipped
            bytes[anywhere()] ^= static_cast<unsigned char>(1u << random.Between(0, 7));
            break;
        case 1:  // a count of the header (both layouts keep theirs in the first 12 bytes)
            Put(bytes, random.Between(4, 8), kCounts[random.Between(0, std::size(kCounts) - 1)],
                random.PerMille(500) ? 2 : 4);
            break;
        case 2:  // a length or value anywhere
            Put(bytes, anywhere(), kCounts[random.Between(0, std::size(kCounts) - 1)], random.PerMille(500) ? 2 : 4);
            break;
        case 3: {  // a piece of another file spliced in
            const Bytes& other = seeds[random.Between(0, static_cast<std::uint32_t>(seeds.size() - 1))];
            const std::size_t from = random.Between(0, static_cast<std::uint32_t>(other.size() - 1));
            const std::size_t length = random.Between(1, static_cast<std::uint32_t>(other.size() - from));
            const std::size_t at = anywhere();
            bytes.erase(bytes.begin() + at, bytes.begin() + std::min(bytes.size(), at + random.Between(0, 16)));
            bytes.insert(bytes.begin() + at, other.begin() + from, other.begin() + from + length);
            break;
        }
        default:  // cut short
            bytes.resize(anywhere());
            break;
        }
        if (bytes.empty())
            break;
    }
    return bytes;
}

class RobustnessRun : public ViewerTest {
protected:
    // Loads `bytes`; a failure must be one of the loader's messages with the grid left empty.
    void LoadHostile(const Bytes& bytes, const std::string& what)
    {
        const std::string path = m_folder.Write("hostile.qrb", bytes);
        m_report.Clear();
        Load(path);
        EXPECT_TRUE(m_report.Warnings().empty()) << what << ": " << m_report.Warnings().front();
        if (m_report.Errors().empty()) {
            EXPECT_EQ(m_report.Status(0), L"读取文件完成!") << what;
            return;
        }
        ++m_failures;
        ASSERT_EQ(m_report.Errors().size(), 1u) << what;
        EXPECT_TRUE(kMessages.count(m_report.Errors().front())) << what << ": " << m_report.Errors().front();
        EXPECT_EQ(Grid().GetNumberRows(), 0) << what;
        EXPECT_EQ(Grid().GetNumberCols(), 0) << what;
        EXPECT_FALSE(Reader().IsFileOpen()) << what;
        // Every so often, and after the first failures, a good table must still load right.
        if (m_failures <= 3 || m_failures % 25 == 0)
            ExpectGoodTableLoads(what);
    }

    void ExpectGoodTableLoads(const std::string& after)
    {
        m_report.Clear();
        Load(m_good);
        ASSERT_TRUE(m_report.Errors().empty()) << "after " << after;
        EXPECT_EQ(Cells(), m_goodCells) << "after " << after;
        EXPECT_EQ(RowLabels(), (std::vector<std::string>{"x", "2"})) << "after " << after;
    }

    void SetUp() override
    {
        ViewerTest::SetUp();
        m_good = Write("good.qrb", TableBytes::Compact()
                                        .Column("_NameID", ColumnTypeNumber)
                                        .Column("T", ColumnTypeText)
                                        .Row(5).U32(1).Text("one")
                                        .Row(6).U32(9).Text("two"));
        m_goodCells = {{"5", "1", "one"}, {"6", "9", "two"}};
    }

    const std::set<std::string> kMessages = {"非法文件!", "未知数据类型", "无法读取文件!"};
    SilentReport m_report{Reader()};
    std::string m_good;
    std::vector<std::vector<std::string>> m_goodCells;
    int m_failures = 0;
};

TEST_F(RobustnessRun, EveryCutOfValidFiles)
{
    for (const Bytes& valid : ValidFiles()) {
        for (std::size_t size = 0; size < valid.size(); ++size)
            LoadHostile(Bytes(valid.begin(), valid.begin() + size), "cut to " + std::to_string(size));
    }
    ExpectGoodTableLoads("the last cut");
}

TEST_F(RobustnessRun, AThousandSeededMutations)
{
    const std::vector<Bytes> seeds = ValidFiles();
    Random random(20261213);
    for (int k = 0; k < 1000; ++k)
        LoadHostile(Mutated(seeds, random), "mutation " + std::to_string(k));
    ExpectGoodTableLoads("the last mutation");
    EXPECT_GT(m_failures, 100);  // the run reached the loader's refusals, not only good tables
}

}  // namespace
