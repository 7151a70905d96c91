// Reading a table file into one buffer and decoding it as the viewer does.
#include "InputTable.h"

#include <limits>
#include <new>

#include "ColumnLabel.h"
#include "Failure.h"
#include "InputFile.h"
#include "Progress.h"

FileBuffer ReadWholeFile(const std::string& path)
{
    InputFile input(path);
    switch (input.State()) {
    case InputFile::Status::Missing:
        throw TableError(messages::kFileMissing, Fault(FaultKind::FileMissing).Name(path));
    case InputFile::Status::NotRegularFile:
        throw TableError(messages::kIllegalFile, Fault(FaultKind::NotRegularFile).Name(path));
    case InputFile::Status::CannotOpen:
        throw TableError(messages::kCannotReadFile, Fault(FaultKind::CannotOpen).Reason(input.Reason()));
    case InputFile::Status::Opened:
        break;
    }
    const std::uint64_t size = input.Size();
    // The limit is 4,294,967,295 bytes; a larger file fails with its size in the fault, before any
    // memory is taken.
    if (size > std::numeric_limits<std::uint32_t>::max())
        throw TableError(messages::kCannotReadFile, Fault(FaultKind::FileTooLarge).FileSize(size));
    FileBuffer buffer;
    try {
        // A buffer that cannot be allocated is reported as OutOfMemory with the size asked for,
        // not as a bad_alloc.
        buffer = FileBuffer(static_cast<std::size_t>(size));
    } catch (const std::bad_alloc&) {
        throw TableError(messages::kCannotReadFile, Fault(FaultKind::OutOfMemory).Count(size));
    }
    const long long done = input.ReadFully(buffer.Data(), buffer.Size());
    // A short read reports how far it got; a negative result from ReadFully is reported as offset
    // 0.
    if (done != static_cast<long long>(size))
        throw TableError(messages::kCannotReadFile,
                         Fault(FaultKind::ReadFailed).Offset(done < 0 ? 0 : static_cast<std::uint64_t>(done)).FileSize(size));
    return buffer;
}

InputTable::InputTable(std::string path, FileBuffer bytes) : m_path(std::move(path)), m_bytes(std::move(bytes)) {}

InputTable InputTable::Read(const std::string& path, Progress* progress)
{
    InputTable table(path, ReadWholeFile(path));
    RowProgress rowProgress;
    if (progress) {
        // The progress is started with 100 steps because the decoder reports percentages, not
        // rows.
        progress->Start(FileNameOf(path), 100);
        rowProgress = [progress](unsigned percent) { progress->Update(percent); };
    }
    try {
        table.m_view = DecodeTable(table.m_bytes.Data(), table.m_bytes.Size(), rowProgress);
    } catch (const std::bad_alloc&) {
        // Running out of memory while decoding gives the same read failure as above, without a
        // count.
        throw TableError(messages::kCannotReadFile, Fault(FaultKind::OutOfMemory));
    }
    if (progress)
        progress->Finish();
    table.m_labels.reserve(table.m_view.ColumnCount());
    // One label is made for each column, in file order, so Labels()[k] matches Columns()[k].
    for (const ColumnDescriptor& column : table.m_view.Columns())
        table.m_labels.push_back(ColumnLabel(column));
    return table;
}

std::string InputTable::Stem() const
{
    return StemOf(m_path);
}

std::optional<InputTable> ReadTableOrReport(const std::string& path, Progress* progress)
{
    try {
        // Only TableError is turned into a report and an empty result; any other exception passes
        // on to the caller.
        return InputTable::Read(path, progress);
    } catch (const TableError& error) {
        ReportFailure(path, error);
    }
    return std::nullopt;
}

bool IsReadFailure(const TableError& error)
{
    // These kinds are the ones ReadWholeFile throws, plus OutOfMemory from decoding; every other
    // kind is about the table's contents.
    switch (error.Detail().kind) {
    case FaultKind::FileMissing:
    case FaultKind::NotRegularFile:
    case FaultKind::CannotOpen:
    case FaultKind::FileTooLarge:
    case FaultKind::ReadFailed:
    case FaultKind::OutOfMemory:
        return true;
    default:
        return false;
    }
}

std::string FileNameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    // Only '/' separates folders, so "data/items.ext" gives "items.ext".
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string StemOf(const std::string& path)
{
    const std::string name = FileNameOf(path);
    const std::size_t dot = name.rfind('.');
    // "data/items.ext" gives "items" and "a.tar.gz" gives "a.tar", while ".hidden", whose only dot
    // comes first, stays ".hidden".
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}
