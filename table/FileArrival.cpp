// Reading a large file's rest on a second thread while the caller works on its first bytes.
#include "FileArrival.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace {

// Below this, a file is read at once: the wait for a thread would cost more than it saves.
// Where a file cannot be read at a place, it is always read at once.
#if defined(_WIN32)
constexpr std::size_t kArrivingFrom = static_cast<std::size_t>(-1);
#else
constexpr std::size_t kArrivingFrom = std::size_t{32} << 20;
#endif
// The rest is read, and handed over, in pieces of this size.
constexpr std::size_t kPiece = std::size_t{8} << 20;

}  // namespace

FileArrival::FileArrival(InputFile file, unsigned char* bytes, std::size_t count)
    : m_file(std::move(file)), m_bytes(bytes), m_count(count)
{
    if (count < kArrivingFrom) {
        m_firstPart = count;
        const long long read = m_file.ReadFully(m_bytes, count);
        m_first = read < 0 ? 0 : static_cast<std::size_t>(read);
        m_failed = read < 0;
        return;
    }
    // Both processors copy from the start: the rest on the other thread, the first third here.
    // Once the first third is in, the caller goes on with it while the rest arrives.
    m_firstPart = count / 3;
    try {
        m_reader = std::thread([this] { ReadRest(); });
    } catch (const std::system_error&) {
        ReadRest();
    }
    const long long first = m_file.ReadFullyAt(m_bytes, m_firstPart, 0);
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_first = first < 0 ? 0 : static_cast<std::size_t>(first);
    m_failed = m_failed || first < 0;
}

FileArrival::~FileArrival()
{
    if (m_reader.joinable())
        m_reader.join();
}

void FileArrival::ReadRest()
{
    std::size_t in = m_firstPart;
    while (in < m_count) {
        const std::size_t piece = std::min(kPiece, m_count - in);
        const long long got = m_file.ReadFullyAt(m_bytes + in, piece, in);
        if (got < 0) {
            Arrived(in, true, true);
            return;
        }
        in += static_cast<std::size_t>(got);
        if (static_cast<std::size_t>(got) < piece)
            break;  // the file ended sooner
        Arrived(in, false, in == m_count);
    }
    Arrived(in, false, true);
}

void FileArrival::Arrived(std::size_t end, bool failed, bool ended)
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_rest = end - m_firstPart;
        m_failed = m_failed || failed;
        m_restEnded = ended;
    }
    m_change.notify_all();
}

std::size_t FileArrival::InLocked() const
{
    return m_first < m_firstPart ? m_first : m_firstPart + m_rest;
}

bool FileArrival::EndedLocked() const
{
    return m_first < m_firstPart || m_firstPart == m_count || m_restEnded;
}

std::size_t FileArrival::WaitFor(std::size_t count)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_change.wait(lock, [&] { return InLocked() >= count || EndedLocked(); });
    return InLocked();
}

long long FileArrival::Finish()
{
    if (m_reader.joinable())
        m_reader.join();
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (m_failed)
        return -1;
    // As one read of the whole would leave it: after the last byte read.
    const std::size_t in = InLocked();
    if (!m_file.SeekTo(in))
        return -1;
    return static_cast<long long>(in);
}
