// The exact value behind one cell, read from its stored bytes: what the grid's text rounds or
// hides (the sign of an integer, the digits of a real, a long text, the raw bytes), as lines of
// label and value for the cell details window.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "TableDecoder.h"

// One line of a details window: a label and its value, both UTF-8.
struct DetailLine {
    std::string label;
    std::string value;
    bool operator==(const DetailLine& other) const { return label == other.label && value == other.value; }
};

struct CellDetails {
    std::vector<DetailLine> lines;  // type, offset, the grid's text, then the value in each reading
    std::string rawBytes;           // the stored bytes in hex, 16 to a line
    bool isText = false;
    std::string text;               // a text cell's whole text, each invalid UTF-8 byte as U+FFFD
};

// The details of the cell at `row` and grid column `gridColumn` (0 is _nRow, the row id; k + 1
// is the table's column k). Both must be within the table.
CellDetails DescribeCell(const TableView& table, std::size_t row, std::size_t gridColumn);

// The number texts the details use, locale-independent.
std::string SignedText(std::uint32_t bits);          // the bits as a two's complement 32-bit integer
std::string HexWord(std::uint32_t bits);              // "0x0000002A"
std::string ShortestRealText(float value);            // the shortest decimal that reads back as `value`
std::string FullRealText(float value);                // "%.9g"
std::string HexBytes(const unsigned char* bytes, std::size_t size);  // "01 A0 FF", 16 to a line
std::string GroupedNumber(std::uint64_t value);       // "1,234,567"
// The type code and what it stores: "2 (整数)".
std::string TypeCodeText(std::int32_t type);
