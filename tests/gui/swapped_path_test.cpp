// A path swapped for a FIFO between any look at it and its opening never blocks a load: the
// table and the catalogue are opened first (without waiting for a writer) and then checked on
// what was opened. A looking-then-opening reader blocked here within a few dozen loads.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "SilentReport.h"
#include "ViewerHarness.h"

namespace {

using Clock = std::chrono::steady_clock;

// Points `link` at `first` and `second` in turn, as fast as it can, each change atomic.
class LinkSwapper {
public:
    LinkSwapper(std::string link, std::string first, std::string second)
        : m_link(std::move(link)), m_first(std::move(first)), m_second(std::move(second)),
          m_thread([this] { Swap(); })
    {
    }
    ~LinkSwapper()
    {
        m_done = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    // Stops swapping; what went wrong, if anything (an errno value), and how many swaps were made.
    int Stop()
    {
        m_done = true;
        m_thread.join();
        return m_error;
    }
    long Swaps() const { return m_swaps; }

private:
    void Swap()
    {
        const std::string fresh = m_link + ".new";
        for (bool first = true; !m_done; first = !first) {
            unlink(fresh.c_str());
            if (symlink((first ? m_first : m_second).c_str(), fresh.c_str()) != 0 ||
                std::rename(fresh.c_str(), m_link.c_str()) != 0) {
                m_error = errno;
                return;
            }
            ++m_swaps;
        }
    }

    std::string m_link, m_first, m_second;
    std::atomic<bool> m_done{false};
    std::atomic<int> m_error{0};
    std::atomic<long> m_swaps{0};
    std::thread m_thread;
};

// Frees a load that has been stuck for seconds by opening the FIFO's writing end (which only
// succeeds while somebody waits at its reading end), and says so.
class StuckLoadBreaker {
public:
    explicit StuckLoadBreaker(std::string fifo) : m_fifo(std::move(fifo)), m_thread([this] { Watch(); }) {}
    ~StuckLoadBreaker()
    {
        m_done = true;
        m_thread.join();
    }
    void LoadStarts() { m_since = Clock::now().time_since_epoch().count(); }
    void LoadEnds() { m_since = 0; }
    bool Fired() const { return m_fired; }

private:
    void Watch()
    {
        while (!m_done) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            const auto since = m_since.load();
            if (since == 0 || Clock::now().time_since_epoch().count() - since < kStuck.count())
                continue;
            const int fd = open(m_fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                m_fired = true;
                close(fd);
            }
        }
    }

    static constexpr std::chrono::duration<Clock::rep, Clock::period> kStuck = std::chrono::seconds(5);
    std::string m_fifo;
    std::atomic<Clock::rep> m_since{0};
    std::atomic<bool> m_done{false};
    std::atomic<bool> m_fired{false};
    std::thread m_thread;
};

// Points `link` at `target`, at once.
void PointLink(const std::string& link, const std::string& target)
{
    const std::string fresh = link + ".main";
    unlink(fresh.c_str());
    if (symlink(target.c_str(), fresh.c_str()) == 0)
        std::rename(fresh.c_str(), link.c_str());
}

class SwappedPath : public ViewerTest {
protected:
    // A load that looked and then opened hit the FIFO within a few hundred loads. Loads that
    // name rows are slower: fewer of them.
    static constexpr int kLoads = 1000;
    static constexpr int kNamingLoads = 400;
};

TEST_F(SwappedPath, TableSwappedForAFifoNeverBlocks)
{
    const std::string good = Write("good.qrb", TableBytes::Compact().Column("ID", ColumnTypeNumber).Row(1).U32(7));
    const std::string fifo = m_folder.Path("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string link = m_folder.Path("swapped.qrb");
    SilentReport report(Reader());
    StuckLoadBreaker breaker(fifo);
    // Through the link, while it stays, the table loads.
    ASSERT_EQ(symlink(good.c_str(), link.c_str()), 0);
    Load(link);
    ASSERT_TRUE(report.Errors().empty()) << report.Errors().front();
    int refused = 0;
    int notTables = 0;
    {
        LinkSwapper swapper(link, good, fifo);
        for (int k = 0; k < kLoads && !breaker.Fired(); ++k) {
            // On a busy machine the swapper may barely run: the loads alternate the link too.
            PointLink(link, k % 2 ? fifo : good);
            report.Clear();
            breaker.LoadStarts();
            Load(link);
            breaker.LoadEnds();
            if (!report.Errors().empty()) {
                ++refused;
                // A FIFO is no table; a link caught in its change is no file at all.
                const std::string& message = report.Errors().front();
                EXPECT_TRUE(message == "非法文件!" || message == "文件不存在!") << message;
                notTables += message == "非法文件!";
                EXPECT_EQ(Grid().GetNumberCols(), 0);
            }
        }
        EXPECT_EQ(swapper.Stop(), 0) << "the link could not be swapped";
        EXPECT_GT(swapper.Swaps(), 2);
    }
    EXPECT_FALSE(breaker.Fired()) << "a load blocked opening the FIFO";
    RecordProperty("refused_loads", refused);
    RecordProperty("refused_as_no_table", notTables);
}

TEST_F(SwappedPath, CatalogueSwappedForAFifoNeverBlocks)
{
    const std::string table = Write("named.qrb", TableBytes::Compact().Column("_NameID", ColumnTypeNumber).Row(1).U32(1));
    std::rename(m_folder.Path("uistring.xml").c_str(), m_folder.Path("catalogue.xml").c_str());
    ASSERT_EQ(symlink(m_folder.Path("catalogue.xml").c_str(), m_folder.Path("uistring.xml").c_str()), 0);
    const std::string fifo = m_folder.Path("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    SilentReport report(Reader());
    StuckLoadBreaker breaker(fifo);
    {
        LinkSwapper swapper(m_folder.Path("uistring.xml"), m_folder.Path("catalogue.xml"), fifo);
        for (int k = 0; k < kNamingLoads && !breaker.Fired(); ++k) {
            report.Clear();
            breaker.LoadStarts();
            PointLink(m_folder.Path("uistring.xml"), k % 2 ? fifo : m_folder.Path("catalogue.xml"));
            Load(table);
            breaker.LoadEnds();
            // The table always loads; its name comes when the link pointed at the catalogue.
            ASSERT_TRUE(report.Errors().empty()) << report.Errors().front();
            EXPECT_EQ(Grid().GetNumberRows(), 1);
            for (const std::string& warning : report.Warnings())
                EXPECT_EQ(warning, "无法读取uistring.xml!");
        }
        EXPECT_EQ(swapper.Stop(), 0) << "the link could not be swapped";
    }
    EXPECT_FALSE(breaker.Fired()) << "a load blocked opening the FIFO";
}

}  // namespace
