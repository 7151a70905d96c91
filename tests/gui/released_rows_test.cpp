// Closing a table of millions of named rows gives back what the grid held for each row (its name,
// its height, where it ends), not only when a table as large comes next.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <malloc.h>

#include "ChildTest.h"
#include "ViewerHarness.h"

namespace {

constexpr std::uint32_t kRows = 3000000;

class ReleasedRows : public ViewerTest {};

TEST_F(ReleasedRows, ATinyLoadAfterManyNamedRowsGivesTheirMemoryBack)
{
    if (UnderAddressSanitizer())
        GTEST_SKIP() << "AddressSanitizer's quarantine keeps freed memory resident";
    // Every other row named in Chinese, whose label is taller than a number: rows of two heights,
    // so the grid keeps a height for every row and a minimum for the rows of the rarer one.
    m_folder.WriteCatalogue({{"1", "采石场潮汐"}});
    TableBytes many = TableBytes::Fixed().Column("_NameID", 2);
    for (std::uint32_t row = 0; row < kRows; ++row)
        many.Row(row).U32(row % 2);
    const std::string large = Write("named.qrb", many);
    const std::string tiny = Write("tiny.qrb", TableBytes::Compact().Column("N", 2).Row(1).U32(2));
    Load(tiny);
    malloc_trim(0);
    const long before = ResidentKiB();

    Load(large);
    ASSERT_EQ(Grid().GetNumberRows(), static_cast<int>(kRows));
    ASSERT_EQ(Utf8(Grid().GetRowLabelValue(1)), "采石场潮汐");
    const long loaded = ResidentKiB();

    Load(tiny);
    malloc_trim(0);
    const long after = ResidentKiB();
    std::printf("resident: %ld KiB before, %ld KiB loaded, %ld KiB after the tiny load\n", before, loaded, after);
    // Names, heights and ends alone are 36 MB, and the minimums' slots in the toolkit's hash map
    // some 25 MB more.
    EXPECT_LT(after - before, 8 * 1024) << "the large table's rows were kept";
}

}  // namespace
