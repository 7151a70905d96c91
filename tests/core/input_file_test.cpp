// Opening inputs: only a regular file is opened, and whatever else is at the path (a FIFO
// without a writer, a socket, a device, a folder) is told apart at once, never waited on.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "FileArrival.h"
#include "InputFile.h"
#include "ScratchFolder.h"

namespace {

// A listening Unix socket at `path` while it lives.
class SocketAt {
public:
    explicit SocketAt(const std::string& path) : m_fd(socket(AF_UNIX, SOCK_STREAM, 0))
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path.copy(address.sun_path, sizeof(address.sun_path) - 1);
        m_bound = m_fd >= 0 && bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    }
    ~SocketAt()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    bool Bound() const { return m_bound; }

private:
    int m_fd;
    bool m_bound = false;
};

TEST(InputFile, OnlyARegularFileOpens)
{
    const ScratchFolder folder;
    const std::string file = folder.WriteText("table.qrb", "0123456789");
    ASSERT_EQ(mkfifo(folder.Path("fifo").c_str(), 0600), 0);
    std::filesystem::create_directory(folder.Path("folder"));
    const SocketAt socket(folder.Path("socket"));
    ASSERT_TRUE(socket.Bound());
    std::filesystem::create_symlink(folder.Path("fifo"), folder.Path("link-to-fifo"));

    const struct {
        std::string path;
        InputFile::Status status;
    } cases[] = {
        {file, InputFile::Status::Opened},
        {folder.Path("absent"), InputFile::Status::Missing},
        {folder.Path("table.qrb/inside"), InputFile::Status::Missing},
        {"", InputFile::Status::Missing},
        {folder.Path("fifo"), InputFile::Status::NotRegularFile},
        {folder.Path("link-to-fifo"), InputFile::Status::NotRegularFile},
        {folder.Path("socket"), InputFile::Status::NotRegularFile},
        {folder.Path("folder"), InputFile::Status::NotRegularFile},
        {"/dev/zero", InputFile::Status::NotRegularFile},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InputFile(c.path).State(), c.status) << c.path;
}

TEST(InputFile, ReadsWholeAndRewinds)
{
    const ScratchFolder folder;
    InputFile input(folder.WriteText("table.qrb", "0123456789"));
    ASSERT_EQ(input.State(), InputFile::Status::Opened);
    EXPECT_EQ(input.Size(), 10u);
    char bytes[16] = {};
    EXPECT_EQ(input.ReadFully(bytes, sizeof(bytes)), 10);
    EXPECT_EQ(std::string(bytes, 10), "0123456789");
    EXPECT_EQ(input.Read(bytes, sizeof(bytes)), 0);
    ASSERT_TRUE(input.Rewind());
    EXPECT_EQ(input.ReadFully(bytes, 4), 4);
    EXPECT_EQ(std::string(bytes, 4), "0123");
}

// A file of 40 MB whose bytes all differ from their neighbours, for the readers of large files.
struct LargeFile {
    static constexpr std::size_t kSize = 40u << 20;
    LargeFile() : pattern(kSize)
    {
        for (std::size_t i = 0; i < kSize; ++i)
            pattern[i] = static_cast<unsigned char>((i * 2654435761u) >> 24);
        path = folder.Write("large.qrb", pattern);
    }
    // The first `read` bytes came as they are, and the file's offset is right after them, as
    // one read of the whole leaves it.
    void ExpectReadAsOneRead(const std::vector<unsigned char>& bytes, std::size_t read, InputFile& input,
                             const char* what) const
    {
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(read), pattern.begin()))
            << what;
        unsigned char next = 0;
        EXPECT_EQ(input.Read(&next, 1), read < kSize ? 1 : 0) << what;
        if (read < kSize) {
            EXPECT_EQ(next, pattern[read]) << what;
        }
    }

    std::vector<unsigned char> pattern;
    const ScratchFolder folder;
    std::string path;
};

// How many bytes a reader is asked for and how many it must give of the 40 MB file.
struct ReadCase {
    const char* what;
    std::size_t asked;
    std::size_t read;
};

// A large file is read in two halves at once: the bytes come in order, a file shorter than
// asked for ends where it ends (in either half), and the offset is left at the end of what
// was read, as one read of the whole leaves it.
TEST(InputFile, ALargeFileReadInHalvesReadsAsOneRead)
{
    const LargeFile file;
    constexpr std::size_t kFile = LargeFile::kSize;
    const ReadCase cases[] = {
        {"the whole file", kFile, kFile},
        {"more than the file, the second half cut short", 48u << 20, kFile},
        {"far more than the file, the first half cut short", 100u << 20, kFile},
        {"less than the file", 36u << 20, 36u << 20},
    };
    for (const auto& c : cases) {
        InputFile input(file.path);
        ASSERT_EQ(input.State(), InputFile::Status::Opened) << c.what;
        std::vector<unsigned char> bytes(c.asked, 0);
        ASSERT_EQ(input.ReadFully(bytes.data(), bytes.size()), static_cast<long long>(c.read)) << c.what;
        file.ExpectReadAsOneRead(bytes, c.read, input, c.what);
    }
}

// A large file read while its first bytes are at work: every prefix waited for is in, a file
// shorter than asked for ends where it ends (in the first part or the rest), and the offset is
// left where one read of the whole leaves it.
TEST(FileArrival, EveryPrefixWaitedForIsInAndTheWholeReadsAsOneRead)
{
    const LargeFile file;
    constexpr std::size_t kFile = LargeFile::kSize;
    const ReadCase cases[] = {
        {"the whole file", kFile, kFile},
        {"more than the file, the rest cut short", 48u << 20, kFile},
        {"far more than the file, the first part cut short", 150u << 20, kFile},
        {"less than the file", 36u << 20, 36u << 20},
        {"a small file, read at once", 1u << 20, 1u << 20},
    };
    for (const auto& c : cases) {
        InputFile input(file.path);
        ASSERT_EQ(input.State(), InputFile::Status::Opened) << c.what;
        std::vector<unsigned char> bytes(c.asked, 0);
        FileArrival arrival(std::move(input), bytes.data(), bytes.size());
        EXPECT_GE(arrival.WaitFor(0), std::min(arrival.FirstPart(), c.read)) << c.what;
        for (std::size_t prefix = 1u << 20; prefix <= c.asked; prefix += 7u << 20) {
            const std::size_t in = arrival.WaitFor(prefix);
            ASSERT_GE(in, std::min(prefix, c.read)) << c.what;
            ASSERT_TRUE(std::equal(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(prefix, c.read)),
                                   file.pattern.begin()))
                << c.what << ", " << prefix;
        }
        ASSERT_EQ(arrival.Finish(), static_cast<long long>(c.read)) << c.what;
        EXPECT_EQ(arrival.WaitFor(c.asked), c.read) << c.what;
        file.ExpectReadAsOneRead(bytes, c.read, arrival.File(), c.what);
    }
}

}  // namespace
