// Opening files for reading: open without blocking, then look at what was opened.
#include "InputFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

#include "SecondThread.h"

namespace {

#if defined(_WIN32)
int OpenForReading(const char* path) { return _open(path, _O_RDONLY | _O_BINARY | _O_NOINHERIT); }
int CloseDescriptor(int descriptor) { return _close(descriptor); }
long long ReadDescriptor(int descriptor, void* buffer, std::size_t count)
{
    const unsigned chunk = count > (1u << 30) ? (1u << 30) : static_cast<unsigned>(count);
    return _read(descriptor, buffer, chunk);
}
bool IsRegular(int descriptor, std::uint64_t& size)
{
    struct _stat64 status;
    if (_fstat64(descriptor, &status) != 0)
        return false;
    size = static_cast<std::uint64_t>(status.st_size);
    return (status.st_mode & _S_IFMT) == _S_IFREG;
}
bool EndBlockingNever(int) { return true; }
bool SeekToStart(int descriptor) { return _lseeki64(descriptor, 0, SEEK_SET) == 0; }
#else
// Without O_NONBLOCK, opening a FIFO waits for a writer.
int OpenForReading(const char* path) { return open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY); }
int CloseDescriptor(int descriptor) { return close(descriptor); }
long long ReadDescriptor(int descriptor, void* buffer, std::size_t count)
{
    // One read stops near 2 GiB on Linux anyway.
    const std::size_t chunk = count > (std::size_t{1} << 30) ? (std::size_t{1} << 30) : count;
    ssize_t done;
    do {
        done = read(descriptor, buffer, chunk);
    } while (done < 0 && errno == EINTR);
    return done;
}
bool IsRegular(int descriptor, std::uint64_t& size)
{
    struct stat status;
    if (fstat(descriptor, &status) != 0)
        return false;
    size = static_cast<std::uint64_t>(status.st_size);
    return S_ISREG(status.st_mode);
}
bool SeekToStart(int descriptor) { return lseek(descriptor, 0, SEEK_SET) == 0; }
// A regular file never blocks; reads are plain reads again.
bool EndBlockingNever(int descriptor)
{
    const int flags = fcntl(descriptor, F_GETFL);
    return flags >= 0 && fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) == 0;
}
#endif

// Reads until `count` bytes are in or the file ends, piece by piece with readPiece(into, size);
// returns how many, or -1 on a read error.
template <typename ReadPiece>
long long ReadWhole(unsigned char* bytes, std::size_t count, const ReadPiece& readPiece)
{
    std::size_t done = 0;
    while (done < count) {
        const long long got = readPiece(bytes + done, count - done);
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    return static_cast<long long>(done);
}

// At the descriptor's offset.
long long ReadFrom(int descriptor, unsigned char* bytes, std::size_t count)
{
    return ReadWhole(bytes, count, [descriptor](unsigned char* into, std::size_t size) {
        return ReadDescriptor(descriptor, into, size);
    });
}

#if !defined(_WIN32)
// At `offset`, leaving the descriptor's offset alone.
long long ReadAt(int descriptor, unsigned char* bytes, std::size_t count, std::size_t offset)
{
    return ReadWhole(bytes, count, [descriptor, bytes, offset](unsigned char* into, std::size_t size) {
        const std::size_t chunk = std::min(size, std::size_t{1} << 30);
        const auto at = static_cast<off_t>(offset + static_cast<std::size_t>(into - bytes));
        ssize_t got;
        do {
            got = pread(descriptor, into, chunk, at);
        } while (got < 0 && errno == EINTR);
        return static_cast<long long>(got);
    });
}

// From this size on, a file is read in two halves at once.
constexpr std::size_t kReadInHalvesFrom = std::size_t{32} << 20;
#endif

}  // namespace

InputFile::InputFile(const std::string& path)
{
    if (path.empty()) {
        m_status = Status::Missing;
        return;
    }
    m_descriptor = OpenForReading(path.c_str());
    if (m_descriptor < 0) {
        const int error = errno;
        // ENXIO: a socket, or on some systems a FIFO without a writer.
        m_status = error == ENOENT || error == ENOTDIR ? Status::Missing
                   : error == ENXIO                    ? Status::NotRegularFile
                                                       : Status::CannotOpen;
        m_reason = std::strerror(error);
        return;
    }
    std::uint64_t size = 0;
    if (!IsRegular(m_descriptor, size)) {
        m_status = Status::NotRegularFile;
        CloseDescriptor(std::exchange(m_descriptor, -1));
        return;
    }
    if (!EndBlockingNever(m_descriptor)) {
        m_status = Status::CannotOpen;
        m_reason = std::strerror(errno);
        CloseDescriptor(std::exchange(m_descriptor, -1));
        return;
    }
    m_size = size;
    m_status = Status::Opened;
}

InputFile::~InputFile()
{
    if (m_descriptor >= 0)
        CloseDescriptor(m_descriptor);
}

InputFile::InputFile(InputFile&& other) noexcept
    : m_descriptor(std::exchange(other.m_descriptor, -1)), m_status(other.m_status),
      m_reason(std::move(other.m_reason)), m_size(other.m_size)
{
}

InputFile& InputFile::operator=(InputFile&& other) noexcept
{
    if (this != &other) {
        if (m_descriptor >= 0)
            CloseDescriptor(m_descriptor);
        m_descriptor = std::exchange(other.m_descriptor, -1);
        m_status = other.m_status;
        m_reason = std::move(other.m_reason);
        m_size = other.m_size;
    }
    return *this;
}

long long InputFile::Read(void* buffer, std::size_t count)
{
    if (m_descriptor < 0)
        return -1;
    return ReadDescriptor(m_descriptor, buffer, count);
}

long long InputFile::ReadFully(void* buffer, std::size_t count)
{
    if (m_descriptor < 0)
        return -1;
    auto* bytes = static_cast<unsigned char*>(buffer);
#if !defined(_WIN32)
    // The kernel's copy into fresh pages keeps one processor busy: a large file's second half is
    // read on another thread meanwhile, at its place, the descriptor's offset left as one read
    // of the whole would leave it.
    if (count >= kReadInHalvesFrom) {
        const std::size_t half = count / 2;
        long long second = 0;
        SecondThread reader([&] { second = ReadAt(m_descriptor, bytes + half, count - half, half); });
        const long long first = ReadFrom(m_descriptor, bytes, half);
        reader.Finish();
        if (first < 0 || second < 0)
            return -1;
        // A file cut short while it was read ends where its first half ends, if there.
        const long long done = static_cast<std::size_t>(first) < half ? first : first + second;
        if (lseek(m_descriptor, static_cast<off_t>(done), SEEK_SET) < 0)
            return -1;
        return done;
    }
#endif
    return ReadFrom(m_descriptor, bytes, count);
}

long long InputFile::ReadFullyAt(void* buffer, std::size_t count, std::uint64_t offset)
{
#if defined(_WIN32)
    (void)buffer;
    (void)count;
    (void)offset;
    return -1;
#else
    if (m_descriptor < 0)
        return -1;
    return ReadAt(m_descriptor, static_cast<unsigned char*>(buffer), count, static_cast<std::size_t>(offset));
#endif
}

bool InputFile::SeekTo(std::uint64_t offset)
{
    if (m_descriptor < 0)
        return false;
#if defined(_WIN32)
    return _lseeki64(m_descriptor, static_cast<__int64>(offset), SEEK_SET) >= 0;
#else
    return lseek(m_descriptor, static_cast<off_t>(offset), SEEK_SET) >= 0;
#endif
}

bool InputFile::Rewind()
{
    return m_descriptor >= 0 && SeekToStart(m_descriptor);
}

int InputFile::Release()
{
    return std::exchange(m_descriptor, -1);
}
