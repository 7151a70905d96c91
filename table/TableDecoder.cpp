// Bounds-checked decoding of table files; see TableDecoder.h for the order of the checks.
#include "TableDecoder.h"

#include <cstring>
#include <limits>

#include "CellText.h"
#include "TableError.h"
#include "Utf8.h"

namespace {

constexpr std::size_t kRowIdSize = 4;
constexpr std::size_t kValueSize = 4;
constexpr std::size_t kTextLengthSize = 2;
// How far ahead of the row walk the file's bytes are fetched.
constexpr std::size_t kFetchAhead = 2048;
// While the bytes are still arriving, the index waits for this much past what a row may need.
constexpr std::size_t kIndexedAhead = std::size_t{1} << 20;

std::size_t SmallestCellSize(std::int32_t type)
{
    return type == ColumnTypeText ? kTextLengthSize : kValueSize;
}

[[noreturn]] void FailIllegal(std::size_t fileSize, Fault fault)
{
    throw TableError(messages::kIllegalFile, std::move(fault.FileSize(fileSize)));
}

// A column's name as text for a message: the bytes as stored, each invalid one as U+FFFD.
std::string NameForMessage(const ColumnDescriptor& column)
{
    const std::string_view name = ColumnName(column);
    return RepairUtf8(reinterpret_cast<const unsigned char*>(name.data()), name.size());
}

ColumnDescriptor ReadCompactDescriptor(ByteReader& reader, std::size_t index)
{
    ColumnDescriptor column;
    std::memset(&column, 0, sizeof(column));
    const std::size_t start = reader.Offset();
    if (!reader.CanRead(kCompactDescriptorMinSize))
        FailIllegal(reader.Size(), Fault(FaultKind::DescriptorCut).Column(index).Offset(start));
    const std::uint16_t nameLength = reader.ReadU16();
    if (nameLength > kColumnNameSize)
        FailIllegal(reader.Size(), Fault(FaultKind::NameTooLong).Column(index).Offset(start).Count(nameLength));
    if (!reader.CanRead(std::size_t{nameLength} + 1))
        FailIllegal(reader.Size(), Fault(FaultKind::DescriptorCut).Column(index).Offset(start));
    reader.ReadBytes(column.name, nameLength);
    column.type = static_cast<std::int8_t>(reader.ReadU8());
    return column;
}

ColumnDescriptor ReadFixedDescriptor(ByteReader& reader, std::size_t index)
{
    ColumnDescriptor column;
    const std::size_t start = reader.Offset();
    if (!reader.CanRead(kFixedDescriptorSize))
        FailIllegal(reader.Size(), Fault(FaultKind::DescriptorCut).Column(index).Offset(start));
    reader.ReadBytes(column.name, kColumnNameSize);
    column.type = static_cast<std::int32_t>(reader.ReadU32());
    return column;
}

}  // namespace

TableHeader DecodeHeader(ByteReader& reader)
{
    if (!reader.CanRead(1))
        FailIllegal(reader.Size(), Fault(FaultKind::EmptyFile));
    const unsigned char first = *reader.Here();
    if (first != 0x00 && first != 0x51)
        FailIllegal(reader.Size(), Fault(FaultKind::BadFirstByte).Code(first));
    const bool compact = first == 0x00;
    const std::size_t size = compact ? kCompactHeaderSize : kFixedHeaderSize;
    if (!reader.CanRead(size))
        FailIllegal(reader.Size(), Fault(FaultKind::HeaderCut).Count(size));
    TableHeader header;
    header.tag = reader.ReadU32();
    header.columnCount = compact ? reader.ReadU16() : reader.ReadU32();
    header.rowCount = reader.ReadU32();
    return header;
}

std::vector<ColumnDescriptor> DecodeColumnDescriptors(ByteReader& reader, const TableHeader& header)
{
    if (header.tag != kCompactTag && header.tag != kFixedTag)
        FailIllegal(reader.Size(), Fault(FaultKind::BadTag).Code(header.tag));
    const bool compact = header.tag == kCompactTag;
    const std::size_t smallest = compact ? kCompactDescriptorMinSize : kFixedDescriptorSize;
    // Refuse a count the remaining bytes cannot hold before allocating for it.
    const std::size_t fits = reader.Remaining() / smallest;
    if (header.columnCount > fits)
        FailIllegal(reader.Size(), Fault(FaultKind::TooManyColumns).Count(header.columnCount).Fits(fits));

    std::vector<ColumnDescriptor> columns;
    columns.reserve(header.columnCount);
    for (std::uint32_t i = 0; i < header.columnCount; ++i)
        columns.push_back(compact ? ReadCompactDescriptor(reader, i) : ReadFixedDescriptor(reader, i));
    return columns;
}

std::string_view ColumnName(const ColumnDescriptor& column)
{
    const void* zero = std::memchr(column.name, 0, kColumnNameSize);
    const std::size_t length =
        zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - column.name) : kColumnNameSize;
    return std::string_view(column.name, length);
}

void CheckColumnFormat(const ColumnDescriptor& column, std::size_t index)
{
    if (!IsKnownColumnFormat(column.type))
        throw TableError(messages::kUnknownType,
                         Fault(FaultKind::UnknownColumnType).Column(index).Code(column.type).Name(NameForMessage(column)));
}

TableView::TableView(const unsigned char* data, std::size_t size, std::size_t rowsOffset,
                     const TableHeader& header, std::vector<ColumnDescriptor> columns,
                     const RowProgress& progress, const BytesIn& bytesIn)
    : m_data(data), m_size(size), m_header(header), m_columns(std::move(columns)), m_firstRow(rowsOffset)
{
    // Row positions are kept in 32 bits; the loader never reads files of 4 GiB or more.
    if (size > std::numeric_limits<std::uint32_t>::max())
        throw TableError(messages::kCannotReadFile, Fault(FaultKind::FileTooLarge).FileSize(size));
    if (rowsOffset > size)
        FailIllegal(size, Fault(FaultKind::RowIdCut).Offset(rowsOffset));
    BuildLayout();
    if (m_hasUndecodable) {
        if (m_header.rowCount > 0)
            FailAtUndecodableCell(rowsOffset);
        return;
    }
    IndexRows(rowsOffset, progress, bytesIn);
}

void TableView::BuildLayout()
{
    m_fixedOffsets.assign(m_columns.size(), kNoFixedOffset);
    std::size_t fixedBytes = kRowIdSize;
    std::size_t offset = kRowIdSize;
    for (std::size_t k = 0; k < m_columns.size(); ++k) {
        const std::int32_t type = m_columns[k].type;
        if (!IsDecodableCellType(type)) {
            m_hasUndecodable = true;
            return;
        }
        if (offset != kNoFixedOffset)
            m_fixedOffsets[k] = offset;
        m_minRowSize += SmallestCellSize(type);
        if (type == ColumnTypeText) {
            m_segments.push_back({fixedBytes, true});
            fixedBytes = 0;
            offset = kNoFixedOffset;
        } else {
            fixedBytes += kValueSize;
            if (offset != kNoFixedOffset)
                offset += kValueSize;
        }
    }
    m_segments.push_back({fixedBytes, false});
    if (m_segments.size() == 1)
        m_fixedRowSize = m_minRowSize;
}

void TableView::IndexRows(std::size_t rowsOffset, const RowProgress& progress, const BytesIn& bytesIn)
{
    const std::size_t rowCount = m_header.rowCount;
    // Every row needs at least its smallest size: a count that cannot fit is refused
    // before anything is allocated for it.
    const std::size_t fits = (m_size - rowsOffset) / m_minRowSize;
    if (rowCount > fits)
        FailIllegal(m_size, Fault(FaultKind::TooManyRows).Count(rowCount).Fits(fits).Offset(rowsOffset));

    ProgressSteps steps(progress, rowCount);
    if (m_fixedRowSize != 0) {
        // Rows of one size need no index: only the progress a row-by-row check would give.
        for (std::size_t row = 0; row < rowCount; ++row)
            steps.At(row);
        return;
    }

    m_rowOffsets.reserve(rowCount);
    // The bytes that are in: all of them, or those that have arrived so far.
    std::size_t in = bytesIn ? bytesIn(std::min(m_size, rowsOffset + kIndexedAhead)) : m_size;
    const unsigned char* end = m_data + in;
    const unsigned char* p = m_data + rowsOffset;
    // A row that starts at least this far before the end cannot run past it, whatever its text
    // lengths: its cells are walked without a check each.
    const std::size_t largestRow = m_minRowSize + (m_segments.size() - 1) * 0xFFFF;
    for (std::size_t row = 0; row < rowCount; ++row) {
        const unsigned char* const start = p;
        m_rowOffsets.push_back(static_cast<std::uint32_t>(p - m_data));
        if (static_cast<std::size_t>(end - p) < largestRow && in < m_size) {
            // Waits for the bytes the row may need and more; fewer come only when no more will.
            const std::size_t at = static_cast<std::size_t>(p - m_data);
            in = bytesIn(std::min(m_size, at + largestRow + kIndexedAhead));
            end = m_data + in;
        }
        if (static_cast<std::size_t>(end - p) >= largestRow) {
            for (const Segment& segment : m_segments) {
                // Each text's length says where the next cell starts: without fetching ahead,
                // every cache line of the file would be waited for in turn.
                __builtin_prefetch(p + kFetchAhead);
                p += segment.fixedBytes;
                if (!segment.endsWithText)
                    break;
                p += kTextLengthSize + ByteReader::LoadU16(p);
            }
            steps.At(row);
            continue;
        }
        for (const Segment& segment : m_segments) {
            if (segment.fixedBytes > static_cast<std::size_t>(end - p))
                FailInRow(row, start);
            p += segment.fixedBytes;
            if (!segment.endsWithText)
                break;
            if (kTextLengthSize > static_cast<std::size_t>(end - p))
                FailInRow(row, start);
            const std::size_t length = ByteReader::LoadU16(p);
            p += kTextLengthSize;
            if (length > static_cast<std::size_t>(end - p))
                FailInRow(row, start);
            p += length;
        }
        steps.At(row);
    }
}

// The end of the row at `start`, each cell checked against the end of the bytes.
const unsigned char* TableView::CheckedRowEnd(std::size_t row, const unsigned char* start) const
{
    const std::size_t size = m_size;
    ByteReader reader(m_data, size);
    reader.Skip(static_cast<std::size_t>(start - m_data));
    if (!reader.CanRead(kRowIdSize))
        FailIllegal(size, Fault(FaultKind::RowIdCut).Row(row).Offset(reader.Offset()));
    reader.Skip(kRowIdSize);
    for (std::size_t column = 0; column < m_columns.size(); ++column) {
        const std::int32_t type = m_columns[column].type;
        const std::size_t at = reader.Offset();
        if (!IsDecodableCellType(type))
            throw TableError(messages::kUnknownType, Fault(FaultKind::UndecodableCell)
                                                         .Row(row)
                                                         .Column(column)
                                                         .Offset(at)
                                                         .FileSize(size)
                                                         .Code(type)
                                                         .Name(NameForMessage(m_columns[column])));
        if (type != ColumnTypeText) {
            if (!reader.CanRead(kValueSize))
                FailIllegal(size, Fault(FaultKind::CellPastEnd).Row(row).Column(column).Offset(at));
            reader.Skip(kValueSize);
            continue;
        }
        if (!reader.CanRead(kTextLengthSize))
            FailIllegal(size, Fault(FaultKind::TextLengthPastEnd).Row(row).Column(column).Offset(at));
        const std::size_t length = reader.ReadU16();
        if (!reader.CanRead(length))
            FailIllegal(size, Fault(FaultKind::TextPastEnd).Row(row).Column(column).Offset(at).Count(length));
        reader.Skip(length);
    }
    return m_data + reader.Offset();
}

void TableView::FailInRow(std::size_t row, const unsigned char* start) const
{
    CheckedRowEnd(row, start);
    FailIllegal(m_size, Fault(FaultKind::Unspecified).Row(row));  // not reached: the walk finds the cut
}

// Decode the first row cell by cell up to the cell that cannot be decoded, so that a
// row cut short before it is still reported as such.
void TableView::FailAtUndecodableCell(std::size_t rowsOffset) const
{
    CheckedRowEnd(0, m_data + rowsOffset);
}

CellBytes TableView::CellAfterText(std::size_t row, std::size_t column) const
{
    // Walk from the last column whose place is known; the row was checked when indexed.
    std::size_t k = column;
    while (m_fixedOffsets[k] == kNoFixedOffset)
        --k;
    const unsigned char* p = RowStart(row) + m_fixedOffsets[k];
    for (; k < column; ++k)
        p += m_columns[k].type == ColumnTypeText ? kTextLengthSize + ByteReader::LoadU16(p) : kValueSize;
    const std::int32_t type = m_columns[column].type;
    if (type == ColumnTypeText)
        return {type, p + kTextLengthSize, ByteReader::LoadU16(p)};
    return {type, p, kValueSize};
}

std::string TableView::CellText(std::size_t row, std::size_t column) const
{
    CellTextBuffer buffer;
    return std::string(CellTextOf(Cell(row, column), buffer));
}

std::size_t TableView::CellOffset(std::size_t row, std::size_t column) const
{
    const CellBytes cell = Cell(row, column);
    const std::size_t start = static_cast<std::size_t>(cell.data - m_data);
    return cell.type == ColumnTypeText ? start - kTextLengthSize : start;
}

TableView DecodeTable(const unsigned char* data, std::size_t size, const RowProgress& progress)
{
    ByteReader reader(data, size);
    const TableHeader header = DecodeHeader(reader);
    std::vector<ColumnDescriptor> columns = DecodeColumnDescriptors(reader, header);
    for (std::size_t k = 0; k < columns.size(); ++k)
        CheckColumnFormat(columns[k], k);
    return TableView(data, size, reader.Offset(), header, std::move(columns), progress);
}
