// Files the loader refuses: each shows its message in the error box, with what and where as the
// box's extended message, after which the grid is empty, the file closed, and the status bar
// shows what it showed when the load stopped. The next load works as usual.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ViewerHarness.h"

namespace {

// Where the load stops: before anything is written (the file cannot be read at all), or
// in the step whose text status field 1 then still shows.
const char* const kBeforeAnyStep = "";
const char* const kReadingFile = "正在读取文件...";
const char* const kReadingData = "正在读取数据...";

struct BadFile {
    const char* name;
    std::function<std::string(const ScratchFolder&)> make;  // returns the path to load
    const char* message;
    const char* stopsIn;
    const char* detail;  // the extended message; "{path}" stands for the file's path
    bool needsAccessChecks = false;
};

void PrintTo(const BadFile& bad, std::ostream* out)
{
    *out << bad.name;
}

std::function<std::string(const ScratchFolder&)> Bytes(const TableBytes& table)
{
    return [table](const ScratchFolder& folder) { return folder.Write("bad.qrb", table.Bytes()); };
}

std::function<std::string(const ScratchFolder&)> RawBytes(std::vector<unsigned char> bytes)
{
    return [bytes](const ScratchFolder& folder) { return folder.Write("bad.qrb", bytes); };
}

const BadFile kBadFiles[] = {
    {"Missing", [](const ScratchFolder& folder) { return folder.Path("missing.qrb"); }, "文件不存在!",
     kBeforeAnyStep, "路径 {path} 处没有文件"},
    {"Directory",
     [](const ScratchFolder& folder) {
         std::filesystem::create_directory(folder.Path("folder.qrb"));
         return folder.Path("folder.qrb");
     },
     "非法文件!", kBeforeAnyStep, "{path} 不是普通文件(而是文件夹、管道或设备)"},
    {"Fifo",
     [](const ScratchFolder& folder) {
         mkfifo(folder.Path("pipe.qrb").c_str(), 0600);
         return folder.Path("pipe.qrb");
     },
     "非法文件!", kBeforeAnyStep, "{path} 不是普通文件(而是文件夹、管道或设备)"},
    {"Unreadable",
     [](const ScratchFolder& folder) {
         const TableBytes table = TableBytes::Compact().Column("A", 2).Row(1).U32(1);
         const std::string path = folder.Write("locked.qrb", table.Bytes());
         chmod(path.c_str(), 0);
         return path;
     },
     "无法读取文件!", kBeforeAnyStep, "系统拒绝打开: Permission denied", true},
    {"FourGiB",
     [](const ScratchFolder& folder) {
         // Sparse: no disk space is taken.
         const std::string path = folder.Write("huge.qrb", {0x51});
         std::filesystem::resize_file(path, std::uintmax_t{1} << 32);
         return path;
     },
     "无法读取文件!", kBeforeAnyStep, "文件长 4,294,967,296 字节,超过 4 GiB 的上限"},
    {"Empty", RawBytes({}), "非法文件!", kReadingFile, "文件长 0 字节"},
    {"BadFirstByte", RawBytes({0x52, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), "非法文件!", kReadingFile,
     "第一个字节是 0x52,应为 0x00(紧凑格式)或 0x51(固定格式)"},
    {"FixedTagSecondByte", Bytes(TableBytes::Fixed().Tag(0x00000151)), "非法文件!", kReadingFile,
     "格式标记是 337,应为 0 或 81"},
    {"FixedTagLastByte", Bytes(TableBytes::Fixed().Tag(0x01000051)), "非法文件!", kReadingFile,
     "格式标记是 16,777,297,应为 0 或 81"},
    {"CompactTagThirdByte", Bytes(TableBytes::Compact().Tag(0x00010000)), "非法文件!", kReadingFile,
     "格式标记是 65,536,应为 0 或 81"},
    {"CompactTagLastByte", Bytes(TableBytes::Compact().Tag(0x80000000)), "非法文件!", kReadingFile,
     "格式标记是 2,147,483,648,应为 0 或 81"},
    {"HeaderCutShort", RawBytes({0x51, 0, 0, 0, 1}), "非法文件!", kReadingFile, "文件长 5 字节,不够 12 字节的文件头"},
    {"DescriptorsCutShort", Bytes(TableBytes::Fixed().ColumnCount(2).Column("A", 2)), "非法文件!", kReadingFile,
     "文件头声明 2 列,剩余的字节最多只够 1 列(文件长 80 字节)"},
    {"CompactDescriptorCut", Bytes(TableBytes::Compact().ColumnCount(1).U16(4).Raw("ab")), "非法文件!",
     kReadingFile, "第 1 列的列描述超出文件末尾(偏移 10,文件长 14 字节)"},
    {"CompactNameOver64Bytes", Bytes(TableBytes::Compact().Column(std::string(65, 'n'), 2)), "非法文件!",
     kReadingFile, "第 1 列的列名长 65 字节,超过 64 字节(偏移 10,文件长 78 字节)"},
    {"TypeCode0", Bytes(TableBytes::Compact().Column("A", 2).Column("Z", 0)), "未知数据类型", kReadingData,
     "类型代码 0 (第 2 列 Z)"},
    {"TypeCode7", Bytes(TableBytes::Fixed().Column("S", 7)), "未知数据类型", kReadingData, "类型代码 7 (第 1 列 S)"},
    {"NegativeTypeCode", Bytes(TableBytes::Compact().Column("N", -128)), "未知数据类型", kReadingData,
     "类型代码 -128 (第 1 列 N)"},
    {"TypeCode6WithARow", Bytes(TableBytes::Compact().Column("A", 2).Column("U", 6).Row(1).U32(5).U32(0)),
     "未知数据类型", kReadingData, "第 1 行第 2 列 U 的类型代码 6 无法解码"},
    {"FewerRowsThanCounted", Bytes(TableBytes::Compact().Column("N", 2).RowCount(3).Row(1).U32(1).Row(2).U32(2)),
     "非法文件!", kReadingData, "文件头声明 3 行,剩余的字节最多只够 2 行(文件长 30 字节)"},
    {"RowIdCut", Bytes(TableBytes::Compact().Column("T", 1).RowCount(2).Row(1).Text("abcdef").Raw(2, 0)),
     "非法文件!", kReadingData, "第 2 行的行号超出文件末尾(偏移 26,文件长 28 字节)"},
    {"TextLengthCut",
     Bytes(TableBytes::Compact().Column("N", 2).Column("T", 1).RowCount(2).Row(1).U32(0).Text("abcdefgh").Row(2)
               .U32(0).Raw(1, 0)),
     "非法文件!", kReadingData, "第 2 行第 2 列的文本长度超出文件末尾(偏移 46,文件长 45 字节)"},
    {"TextCutShort", Bytes(TableBytes::Compact().Column("T", 1).Row(1).U16(10).Raw("abc")), "非法文件!",
     kReadingData, "第 1 行第 1 列的文本超出文件末尾(偏移 30,文件长 23 字节)"},
    {"NumberCutShort", Bytes(TableBytes::Fixed().Column("N", 2).Row(1).Raw({1, 2})), "非法文件!", kReadingData,
     "文件头声明 1 行,剩余的字节最多只够 0 行(文件长 86 字节)"},
    {"NumberCutInTheSecondRow",
     Bytes(TableBytes::Compact().Column("T", 1).Column("N", 2).RowCount(2).Row(1).Text("abcdefgh").U32(5).Row(2)
               .Text("").Raw(2, 0)),
     "非法文件!", kReadingData, "第 2 行第 2 列的数值超出文件末尾(偏移 46,文件长 44 字节)"},
};

// Opens the writing end of a FIFO after a while, so that a load stuck opening or reading it
// comes back (and the test fails) instead of hanging the run.
class FifoWatchdog {
public:
    explicit FifoWatchdog(std::string path) : m_path(std::move(path)), m_thread([this] { Watch(); }) {}
    ~FifoWatchdog()
    {
        m_done = true;
        m_thread.join();
    }
    bool Fired() const { return m_fired; }

private:
    void Watch()
    {
        struct stat status;
        if (stat(m_path.c_str(), &status) != 0 || !S_ISFIFO(status.st_mode))
            return;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!m_done) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (std::chrono::steady_clock::now() < deadline)
                continue;
            // Succeeds only while somebody has the reading end open.
            const int fd = open(m_path.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                m_fired = true;
                close(fd);
            }
        }
    }

    std::string m_path;
    std::atomic<bool> m_done{false};
    std::atomic<bool> m_fired{false};
    std::thread m_thread;
};

// For one scope the process acts as an ordinary user, so that permission bits apply even when
// the tests run as root (as they do in CI). Nothing happens when they already run unprivileged.
class ActingAsNobody {
public:
    ActingAsNobody()
    {
        if (geteuid() != 0)
            return;
        constexpr uid_t kNobody = 65534;
        m_switched = setegid(kNobody) == 0 && seteuid(kNobody) == 0;
    }
    ~ActingAsNobody()
    {
        if (m_switched && seteuid(0) == 0)
            (void)setegid(0);
    }
    ActingAsNobody(const ActingAsNobody&) = delete;
    ActingAsNobody& operator=(const ActingAsNobody&) = delete;

    bool Switched() const { return m_switched || geteuid() != 0; }

private:
    bool m_switched = false;
};

class LoadFailure : public ViewerTest, public testing::WithParamInterface<BadFile> {
protected:
    const TableBytes m_good = TableBytes::Compact().Column("ID", 2).Row(1).U32(7);
};

TEST_P(LoadFailure, ErrorBoxThenEmptyGrid)
{
    const BadFile& bad = GetParam();
    Load(Write("good.qrb", m_good));
    m_status.ClearWrites();
    const std::string path = bad.make(m_folder);
    {
        FifoWatchdog watchdog(path);
        std::string detail = bad.detail;
        if (const auto at = detail.find("{path}"); at != std::string::npos)
            detail.replace(at, 6, path);
        const ExpectMessageBox box("错误", wxOK | wxICON_ERROR, bad.message, detail);
        if (bad.needsAccessChecks) {
            const ActingAsNobody nobody;
            ASSERT_TRUE(nobody.Switched()) << "cannot act as an ordinary user";
            wxTEST_DIALOG(Load(path), box);
        } else {
            wxTEST_DIALOG(Load(path), box);
        }
        EXPECT_FALSE(watchdog.Fired()) << "the load blocked on the file";
    }

    EXPECT_EQ(Grid().GetNumberRows(), 0);
    EXPECT_EQ(Grid().GetNumberCols(), 0);
    EXPECT_FALSE(Reader().IsFileOpen());
    EXPECT_EQ(OpenDescriptorsOn(path), 0);
    if (*bad.stopsIn == '\0') {
        EXPECT_TRUE(m_status.Writes().empty());
        EXPECT_EQ(Utf8(m_status.Current(0)), "读取文件完成!");
        EXPECT_EQ(Utf8(m_status.Current(1)), "good.qrb");
        EXPECT_EQ(Utf8(m_status.Current(2)), "1 * 1");
    } else {
        EXPECT_EQ(Utf8(m_status.Current(0)), "工作中...");
        EXPECT_EQ(Utf8(m_status.Current(1)), bad.stopsIn);
    }

    Load(m_folder.Path("good.qrb"));
    EXPECT_EQ(ColumnLabels(), (std::vector<std::string>{"_nRow", "ID"}));
    EXPECT_EQ(Cells(), (std::vector<std::vector<std::string>>{{"1", "7"}}));
}

INSTANTIATE_TEST_SUITE_P(BadFiles, LoadFailure, testing::ValuesIn(kBadFiles),
                         [](const testing::TestParamInfo<BadFile>& info) { return info.param.name; });

// A number as the details write it: 42,016,018.
std::string Grouped(std::uint64_t value)
{
    std::string digits = std::to_string(value);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), ",");
    return digits;
}

class LargeFileFailure : public ViewerTest {};

// A file large enough for its rows to be indexed while its last bytes are still being read:
// its last row cut short is refused as in a small file, with the same box and status, and
// the file loads once whole.
TEST_F(LargeFileFailure, ARowCutShortNearTheEndIsRefusedAsInASmallFile)
{
    constexpr std::uint32_t kRows = 41600;  // of 1,010 bytes: some 42 MB
    const std::string text(1000, 'x');
    const auto table = [&](bool cut) {
        TableBytes builder = TableBytes::Compact().Column("N", 2).Column("T", 1);
        for (std::uint32_t row = 0; row + 1 < kRows; ++row)
            builder.Row(row).U32(row).Text(text);
        builder.Row(kRows - 1).U32(7);
        if (cut)
            builder.U16(1000).Raw(std::string(10, 'y'));
        else
            builder.Text(text);
        return builder.Bytes();
    };
    const std::vector<unsigned char> cut = table(true);
    const std::uint64_t lastRow = 18 + std::uint64_t{kRows - 1} * 1010;  // after the header and descriptors
    const std::string detail = "第 " + Grouped(kRows) + " 行第 2 列的文本超出文件末尾(偏移 " + Grouped(lastRow + 1010) +
                               ",文件长 " + Grouped(cut.size()) + " 字节)";
    ASSERT_EQ(cut.size(), lastRow + 20);
    const std::string path = m_folder.Write("large.qrb", cut);
    m_status.ClearWrites();
    const ExpectMessageBox box("错误", wxOK | wxICON_ERROR, "非法文件!", detail);
    wxTEST_DIALOG(Load(path), box);
    EXPECT_EQ(Grid().GetNumberRows(), 0);
    EXPECT_FALSE(Reader().IsFileOpen());
    EXPECT_EQ(OpenDescriptorsOn(path), 0);
    EXPECT_EQ(Utf8(m_status.Current(1)), kReadingData);

    Load(m_folder.Write("large.qrb", table(false)));
    ASSERT_EQ(Grid().GetNumberRows(), static_cast<int>(kRows));
    EXPECT_EQ(Utf8(Grid().GetCellValue(static_cast<int>(kRows) - 1, 1)), "7");
    EXPECT_EQ(Utf8(Grid().GetCellValue(static_cast<int>(kRows) - 1, 2)), text);
    EXPECT_TRUE(Reader().IsFileOpen());
}

}  // namespace
