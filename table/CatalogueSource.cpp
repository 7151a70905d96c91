// POSIX access to the catalogue file: open first, then look at what was opened, so that a path
// swapped for a FIFO or a device after any earlier look can never block the reader.
#include "CatalogueSource.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "TableError.h"

namespace {

[[noreturn]] void ThrowCannotRead(FaultKind kind, const std::string& path)
{
    Fault fault;
    fault.kind = kind;
    fault.name = path;
    throw TableError(messages::kCannotReadCatalogue, std::move(fault));
}

}  // namespace

CatalogueSource::CatalogueSource(const std::string& path) : m_path(path)
{
    // Without O_NONBLOCK, opening a FIFO waits for a writer.
    m_descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (m_descriptor < 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            ThrowCannotRead(FaultKind::CatalogueMissing, path);
        if (error == ENXIO)  // a socket, or a FIFO without a writer on some systems
            ThrowCannotRead(FaultKind::CatalogueNotRegularFile, path);
        ThrowUnreadable(error);
    }
    struct stat status {};
    if (fstat(m_descriptor, &status) != 0) {
        const int error = errno;
        close(m_descriptor);
        m_descriptor = -1;
        ThrowUnreadable(error);
    }
    if (!S_ISREG(status.st_mode)) {
        close(m_descriptor);
        m_descriptor = -1;
        ThrowCannotRead(FaultKind::CatalogueNotRegularFile, path);
    }
    m_size = static_cast<std::uint64_t>(status.st_size);
    // A regular file: reads may block as usual (on a slow disk), which is what a reader wants.
    const int flags = fcntl(m_descriptor, F_GETFL);
    if (flags >= 0)
        fcntl(m_descriptor, F_SETFL, flags & ~O_NONBLOCK);
}

CatalogueSource::~CatalogueSource()
{
    if (m_descriptor >= 0)
        close(m_descriptor);
}

std::size_t CatalogueSource::Read(unsigned char* buffer, std::size_t count)
{
    for (;;) {
        const ssize_t done = read(m_descriptor, buffer, count);
        if (done >= 0)
            return static_cast<std::size_t>(done);
        if (errno != EINTR)
            ThrowUnreadable(errno);
    }
}

void CatalogueSource::Rewind()
{
    if (lseek(m_descriptor, 0, SEEK_SET) != 0)
        ThrowUnreadable(errno);
}

void CatalogueSource::ThrowUnreadable(int error) const
{
    Fault fault;
    fault.kind = FaultKind::CatalogueUnreadable;
    fault.name = m_path;
    fault.reason = std::strerror(error);
    throw TableError(messages::kCannotParseCatalogue, std::move(fault));
}
