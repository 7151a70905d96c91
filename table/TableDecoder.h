// Decoding of a table file held in memory. The steps run in the order a load needs them:
// header, column descriptors, column formats, then one pass over the rows that checks
// every cell and records where each row starts. Cell texts are made on demand from the
// bytes, so a table costs little more memory than its file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "ByteReader.h"
#include "CellText.h"
#include "TableFormat.h"

// Throw "非法文件!" for a bad first byte or a header cut short (an empty file included).
TableHeader DecodeHeader(ByteReader& reader);

// Throw "非法文件!" for a bad tag, a name longer than 64 bytes, or descriptors that run
// past the end; the count is checked against the bytes left before anything is allocated.
std::vector<ColumnDescriptor> DecodeColumnDescriptors(ByteReader& reader, const TableHeader& header);

// The column's name: the bytes before the first zero byte, at most 64.
std::string_view ColumnName(const ColumnDescriptor& column);

// Throw "未知数据类型" for a column whose code no grid format exists for (outside 1..6);
// `index` is the column's place, for the message's detail.
void CheckColumnFormat(const ColumnDescriptor& column, std::size_t index);

// Called with the whole per cent of rows done, each time it changes.
using RowProgress = std::function<void(unsigned percent)>;

// Reports row * 100 / total to a RowProgress each time it changes, comparing each row with the
// next one that changes it instead of dividing for every row (tables have millions of rows).
class ProgressSteps {
public:
    ProgressSteps(const RowProgress& progress, std::size_t total) : m_progress(progress), m_total(total) {}

    void At(std::size_t row)
    {
        if (row >= m_next && m_progress)
            Report(row);
    }

private:
    void Report(std::size_t row)
    {
        const auto percent = static_cast<unsigned>(row * std::uint64_t{100} / m_total);
        if (percent != m_last) {
            m_last = percent;
            m_progress(percent);
        }
        // The first row whose per cent is higher: row * 100 >= (percent + 1) * total.
        m_next = static_cast<std::size_t>(((std::uint64_t{percent} + 1) * m_total + 99) / 100);
    }

    const RowProgress& m_progress;
    std::uint64_t m_total;
    std::size_t m_next = 0;
    unsigned m_last = ~0u;
};

// Waits until at least `count` bytes from the start of the data are in, or no more will come;
// returns how many are in: for data still being read in while its rows are indexed.
using BytesIn = std::function<std::size_t(std::size_t count)>;

class TableView {
public:
    TableView() = default;

    // Check every row that follows the descriptors (at reader's offset) and index them.
    // Throws "非法文件!" for rows that run past the end and "未知数据类型" for a cell of
    // a type that cannot be decoded; rows are checked in order, each row's cells in order.
    // With `bytesIn`, the data is still arriving: no byte is read before it is in, and rows
    // past the bytes that came are refused as running past the end.
    TableView(const unsigned char* data, std::size_t size, std::size_t rowsOffset,
              const TableHeader& header, std::vector<ColumnDescriptor> columns,
              const RowProgress& progress = {}, const BytesIn& bytesIn = {});

    const TableHeader& Header() const { return m_header; }
    const std::vector<ColumnDescriptor>& Columns() const { return m_columns; }
    std::size_t RowCount() const { return m_header.rowCount; }
    std::size_t ColumnCount() const { return m_columns.size(); }

    // Inline: the loader and the searches read them for every row of tables of millions.
    std::uint32_t RowId(std::size_t row) const { return ByteReader::LoadU32(RowStart(row)); }
    CellBytes Cell(std::size_t row, std::size_t column) const
    {
        const std::size_t offset = m_fixedOffsets[column];
        if (offset == kNoFixedOffset)
            return CellAfterText(row, column);
        const std::int32_t type = m_columns[column].type;
        const unsigned char* const p = RowStart(row) + offset;
        if (type == ColumnTypeText)
            return {type, p + 2, ByteReader::LoadU16(p)};
        return {type, p, 4};
    }

    // The cell's text as the grid shows it (a text cell's bytes as stored).
    std::string CellText(std::size_t row, std::size_t column) const;
    // Where the cell's bytes start in the file (a text cell's length bytes).
    std::size_t CellOffset(std::size_t row, std::size_t column) const;
    std::size_t RowOffset(std::size_t row) const { return static_cast<std::size_t>(RowStart(row) - m_data); }

    // Calls visit(column, CellBytes) for each cell of the row in column order: the cheap way
    // to read whole rows, where Cell() walks from the row's start for every cell after a text.
    template <typename Visit>
    void VisitRow(std::size_t row, Visit&& visit) const
    {
        VisitCells(FirstCell(row), 0, m_columns.size(), visit);
    }

    // The bytes of a row's first cell, where a walk of its cells by VisitCells starts.
    const unsigned char* FirstCell(std::size_t row) const { return RowStart(row) + 4; }
    // Calls visit(column, CellBytes) for the cells of columns [begin, end) of a row, in order,
    // `cells` being where cell `begin` starts; returns where cell `end` starts. A wide table
    // is read a block of columns at a time, for all rows, with the place reached in each row.
    template <typename Visit>
    const unsigned char* VisitCells(const unsigned char* cells, std::size_t begin, std::size_t end,
                                    Visit&& visit) const
    {
        const unsigned char* p = cells;
        // Taken once: `visit` writes memory the compiler cannot tell apart from the columns'.
        const ColumnDescriptor* const columns = m_columns.data();
        for (std::size_t column = begin; column < end; ++column) {
            const std::int32_t type = columns[column].type;
            if (type == ColumnTypeText) {
                const std::size_t size = ByteReader::LoadU16(p);
                visit(column, CellBytes{type, p + 2, size});
                p += 2 + size;
            } else {
                visit(column, CellBytes{type, p, 4});
                p += 4;
            }
        }
        return p;
    }

private:
    // A row is a run of fixed-size bytes, then a text cell, then another run, and so on.
    struct Segment {
        std::size_t fixedBytes;  // bytes before the text cell (or the row's end)
        bool endsWithText;
    };

    void BuildLayout();
    void IndexRows(std::size_t rowsOffset, const RowProgress& progress, const BytesIn& bytesIn);
    void FailAtUndecodableCell(std::size_t rowsOffset) const;
    [[noreturn]] void FailInRow(std::size_t row, const unsigned char* start) const;
    const unsigned char* CheckedRowEnd(std::size_t row, const unsigned char* start) const;
    const unsigned char* RowStart(std::size_t row) const
    {
        if (m_fixedRowSize != 0)
            return m_data + m_firstRow + row * m_fixedRowSize;
        return m_data + m_rowOffsets[row];
    }
    // A cell after a text cell of its row: its place depends on the texts before it.
    CellBytes CellAfterText(std::size_t row, std::size_t column) const;

    // The place of a column after a text cell (m_fixedOffsets).
    static constexpr std::size_t kNoFixedOffset = std::numeric_limits<std::size_t>::max();

    const unsigned char* m_data = nullptr;
    std::size_t m_size = 0;
    TableHeader m_header;
    std::vector<ColumnDescriptor> m_columns;

    std::vector<Segment> m_segments;
    std::size_t m_minRowSize = 4;
    bool m_hasUndecodable = false;
    // Offset of each column within its row while no text cell precedes it, else npos.
    std::vector<std::size_t> m_fixedOffsets;

    std::size_t m_firstRow = 0;
    std::size_t m_fixedRowSize = 0;  // nonzero when every row has the same size
    std::vector<std::uint32_t> m_rowOffsets;  // used when rows vary in size
};

// Decode a whole file's bytes at once (for tools, tests and fuzzing).
TableView DecodeTable(const unsigned char* data, std::size_t size, const RowProgress& progress = {});
