// The catalogue file opened as every input is (InputFile: open first, then look at what was
// opened), with the failures told as the catalogue's.
#include "CatalogueSource.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include "TableError.h"

namespace {

// Used for the two failures that carry no reason text, the missing path and the path that is no
// regular file; both are told as kCannotReadCatalogue with only their kind and the path.
[[noreturn]] void ThrowCannotRead(FaultKind kind, const std::string& path)
{
    Fault fault;
    fault.kind = kind;
    fault.name = path;
    throw TableError(messages::kCannotReadCatalogue, std::move(fault));
}

}  // namespace

CatalogueSource::CatalogueSource(const std::string& path) : m_path(path), m_file(path)
{
    // Every status but Opened ends in a throw, and ThrowCannotRead never returns, so no case falls
    // through into the next.
    switch (m_file.State()) {
    case InputFile::Status::Missing:
        ThrowCannotRead(FaultKind::CatalogueMissing, path);
    case InputFile::Status::NotRegularFile:
        ThrowCannotRead(FaultKind::CatalogueNotRegularFile, path);
    // Only this failure carries the reason InputFile gives. Like a later read error, it is told as
    // kCannotParseCatalogue.
    case InputFile::Status::CannotOpen: {
        Fault fault;
        fault.kind = FaultKind::CatalogueUnreadable;
        fault.name = m_path;
        fault.reason = m_file.Reason();
        throw TableError(messages::kCannotParseCatalogue, std::move(fault));
    }
    case InputFile::Status::Opened:
        break;
    }
}

std::size_t CatalogueSource::Read(unsigned char* buffer, std::size_t count)
{
    // A negative count means the read failed; errno, taken straight after it, becomes the reason
    // text.
    const long long done = m_file.Read(buffer, count);
    if (done < 0)
        ThrowUnreadable(errno);
    return static_cast<std::size_t>(done);
}

void CatalogueSource::Rewind()
{
    if (!m_file.Rewind())
        ThrowUnreadable(errno);
}

// Builds the same fault as a failed open, with strerror's text for the error code as its reason.
void CatalogueSource::ThrowUnreadable(int error) const
{
    Fault fault;
    fault.kind = FaultKind::CatalogueUnreadable;
    fault.name = m_path;
    fault.reason = std::strerror(error);
    throw TableError(messages::kCannotParseCatalogue, std::move(fault));
}
