// The text every stored value shows as, made in this one place for the grid, its sizing, the
// row naming and the command-line tool: unsigned decimal for integers and row ids, six
// decimals for reals ('.' as decimal point whatever the process locale), a text cell's bytes
// as stored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// One cell's bytes as stored: for a text cell the text itself, otherwise the four value bytes.
struct CellBytes {
    std::int32_t type;
    const unsigned char* data;
    std::size_t size;
};

// Longest texts: "4294967295" and "-340282346638528859811704183484516925440.000000".
constexpr std::size_t kMaxNumberTextSize = 16;
constexpr std::size_t kMaxRealTextSize = 64;

// Room for the text of any number cell.
struct CellTextBuffer {
    char bytes[kMaxRealTextSize];
};

// The cell's text: a view of the stored bytes for a text cell (which may not be valid UTF-8),
// or of `buffer` for a number. Valid until the buffer is reused.
std::string_view CellTextOf(const CellBytes& cell, CellTextBuffer& buffer);
// The text of a row id (the _nRow column), in `buffer`.
std::string_view RowIdTextOf(std::uint32_t rowId, CellTextBuffer& buffer);

// Write the text into `out` (which must hold the maximum size) and return its length.
std::size_t FormatUnsigned(std::uint32_t value, char* out);
std::size_t FormatReal(float value, char* out);

std::string UnsignedText(std::uint32_t value);
std::string RealText(float value);

// Values stored little-endian in four bytes.
std::uint32_t LoadUnsigned(const unsigned char* bytes);
float LoadReal(const unsigned char* bytes);
