// Loads when memory runs short: under several limits on the address space, each in a process of
// its own, a load ends with the table, with the "无法读取文件!" box and an empty grid, or, when
// only the catalogue does not fit, with the "警告" box and the table shown. Never a crash, and the
// viewer loads normally once memory is back.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include "SilentReport.h"
#include "ViewerHarness.h"
#include "ChildTest.h"

namespace {

constexpr const char* kLimitVariable = "QRB_TEST_MEMORY_HEADROOM_MIB";

// A catalogue of `count` entries with texts of 40 bytes: about 80 bytes an entry.
void WriteLargeCatalogue(const ScratchFolder& folder, int count)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<messages>\n";
    xml.reserve(static_cast<std::size_t>(count) * 80 + 64);
    for (int mid = 1; mid <= count; ++mid)
        xml += "<message mid=\"" + std::to_string(mid) + "\">row " + std::to_string(mid) + " of a catalogue too large</message>\n";
    xml += "</messages>\n";
    folder.WriteText("uistring.xml", xml);
}

// A table of `rows` rows: a _NameID column and a text column.
TableBytes NamedRows(std::uint32_t rows)
{
    TableBytes table = TableBytes::Compact().Column("_NameID", ColumnTypeNumber).Column("T", ColumnTypeText);
    for (std::uint32_t row = 0; row < rows; ++row)
        table.Row(row).U32(row + 1).Text("cell " + std::to_string(row));
    return table;
}

// The limit: what the process has mapped now plus `headroom` bytes.
bool LimitAddressSpace(std::uint64_t headroom)
{
    const rlimit limit{ProcessMemory("VmSize") + headroom, RLIM_INFINITY};
    return setrlimit(RLIMIT_AS, &limit) == 0;
}

bool LiftLimit()
{
    const rlimit limit{RLIM_INFINITY, RLIM_INFINITY};
    return setrlimit(RLIMIT_AS, &limit) == 0;
}

class MemoryLimitChild : public ViewerTest {};

// Runs only in a process started by MemoryLimits below, with the headroom in the environment.
TEST_F(MemoryLimitChild, Loads)
{
    const char* headroomText = std::getenv(kLimitVariable);
    if (!headroomText)
        GTEST_SKIP() << "run by MemoryLimits in a process of its own";
    const std::uint64_t headroom = std::strtoull(headroomText, nullptr, 10) << 20;

    const std::string small = Write("small.qrb", NamedRows(3));
    const std::string large = Write("large.qrb", NamedRows(1500000));  // 27 MB
    SilentReport report(Reader());
    // The window has drawn and measured once: what is left to allocate is the loads' own.
    Load(small);
    ASSERT_TRUE(report.Errors().empty());
    // A catalogue not read yet, so that every load below must parse it.
    WriteLargeCatalogue(m_folder, 600000);  // 48 MB

    ASSERT_TRUE(LimitAddressSpace(headroom));
    std::string outcomes;
    for (const std::string& path : {small, large, small}) {
        report.Clear();
        Load(path);
        const std::string name = path == small ? "small" : "large";
        // A table of three rows always fits: only its naming may not.
        if (path == small) {
            EXPECT_TRUE(report.Errors().empty()) << "the small table was refused: " << report.Errors().front();
        }
        if (!report.Errors().empty()) {
            outcomes += " " + name + ": error box;";
            EXPECT_EQ(report.Errors(), std::vector<std::string>{"无法读取文件!"}) << path;
            EXPECT_EQ(Grid().GetNumberRows(), 0) << path;
            EXPECT_EQ(Grid().GetNumberCols(), 0) << path;
            continue;
        }
        outcomes += " " + name + (report.Warnings().empty() ? ": named;" : ": warning, numbered;");
        // Loaded: named, or, where the catalogue did not fit, warned about and numbered.
        EXPECT_EQ(Grid().GetNumberRows(), path == small ? 3 : 1500000) << path;
        EXPECT_EQ(Utf8(report.Status(0)), "读取文件完成!") << path;
        for (const std::string& warning : report.Warnings())
            EXPECT_TRUE(warning == "无法读取uistring.xml!" || warning == "无法解析uistring.xm!") << warning;
        if (report.Warnings().empty())
            EXPECT_EQ(Utf8(Grid().GetRowLabelValue(0)), "row 1 of a catalogue too large") << path;
        else
            EXPECT_EQ(Utf8(Grid().GetRowLabelValue(0)), "1") << path;
    }
    std::printf("headroom %s MiB:%s\n", headroomText, outcomes.c_str());
    ASSERT_TRUE(LiftLimit());
    report.Clear();
    Load(small);
    EXPECT_TRUE(report.Errors().empty());
    EXPECT_TRUE(report.Warnings().empty());
    EXPECT_EQ(Utf8(Grid().GetRowLabelValue(2)), "row 3 of a catalogue too large");
}

// Each limit in a process of its own: the child test above, with the headroom in its environment.
TEST(MemoryLimits, LoadsUnderSeveralLimits)
{
    if (UnderAddressSanitizer())
        GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space: no limit can apply";
    for (const int headroomMiB : {16, 40, 64, 100, 160, 250, 400}) {
        const int status = RunTestInChild("MemoryLimitChild.Loads", kLimitVariable, std::to_string(headroomMiB));
        ASSERT_TRUE(WIFEXITED(status)) << headroomMiB << " MiB: ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : -1);
        EXPECT_EQ(WEXITSTATUS(status), 0) << headroomMiB << " MiB: the loads went wrong (see above)";
    }
}

}  // namespace
