// A table of 30,000,000 rows of one number column loads in little more memory than its file
// (no per-row minimum height kept by the toolkit, which needed 1.75 GB for it and crashed when
// that could not be had), and a tiny load after it gives that memory back.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <malloc.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ViewerHarness.h"
#include "ChildTest.h"

namespace {

constexpr const char* kChildVariable = "QRB_TEST_LARGE_TABLE_CHILD";
constexpr std::uint32_t kRows = 30000000;

// 240 MB: the header and descriptor, then each row's id and number, written in blocks.
std::string WriteManyRows(const ScratchFolder& folder)
{
    const std::string path = folder.Path("rows.qrb");
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!file)
        return {};
    const std::vector<unsigned char> head = TableBytes::Fixed().Column("N", 2).RowCount(kRows).Bytes();
    std::fwrite(head.data(), 1, head.size(), file.get());
    std::vector<unsigned char> block;
    block.reserve(8 << 16);
    for (std::uint32_t row = 0; row < kRows; ++row) {
        const std::uint32_t values[2] = {row, row * 7u};
        for (const std::uint32_t value : values) {
            for (int k = 0; k < 4; ++k)
                block.push_back(static_cast<unsigned char>(value >> (8 * k)));
        }
        if (block.size() >= (8 << 16) || row + 1 == kRows) {
            std::fwrite(block.data(), 1, block.size(), file.get());
            block.clear();
        }
    }
    return std::ferror(file.get()) ? std::string() : path;
}

class LargeTableChild : public ViewerTest {};

// Runs only in a process started by LargeTable below: the limit would bind every later test.
TEST_F(LargeTableChild, Loads)
{
    if (!std::getenv(kChildVariable))
        GTEST_SKIP() << "run by LargeTable in a process of its own";
    const std::string large = WriteManyRows(m_folder);
    ASSERT_FALSE(large.empty());
    const std::string tiny = Write("tiny.qrb", TableBytes::Compact().Column("N", 2).Row(1).U32(2));
    Load(tiny);
    malloc_trim(0);
    const long before = ResidentKiB();

    // Room for the file and a sixth more: the grid's per-row minimums alone needed 1.75 GB.
    const rlimit limit{ProcessMemory("VmSize") + (280ull << 20), RLIM_INFINITY};
    ASSERT_EQ(setrlimit(RLIMIT_AS, &limit), 0);
    Load(large);
    ASSERT_EQ(Grid().GetNumberRows(), static_cast<int>(kRows));
    EXPECT_EQ(Utf8(Grid().GetCellValue(static_cast<int>(kRows) - 1, 1)), std::to_string((kRows - 1) * 7u));
    const long loaded = ResidentKiB();

    Load(tiny);
    malloc_trim(0);
    EXPECT_EQ(Grid().GetNumberRows(), 1);
    const long after = ResidentKiB();
    std::printf("resident: %ld KiB before, %ld KiB loaded, %ld KiB after the tiny load\n", before, loaded, after);
    EXPECT_LT(after - before, 16 * 1024) << "the large table's memory was kept";
}

TEST(LargeTable, ThirtyMillionRowsLoadWithinTheirFilesMemory)
{
    if (UnderAddressSanitizer())
        GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space: no limit can apply";
    const int status = RunTestInChild("LargeTableChild.Loads", kChildVariable, "1");
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : -1);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the loads went wrong (see above)";
}

}  // namespace
