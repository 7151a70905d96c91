// Locale-independent number texts, matching what "%u" and "%f" print in the C locale.
#include "CellText.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "ByteReader.h"
#include "TableFormat.h"

std::size_t FormatUnsigned(std::uint32_t value, char* out)
{
    const auto result = std::to_chars(out, out + kMaxNumberTextSize, value);
    return static_cast<std::size_t>(result.ptr - out);
}

// Below this, a scaled value's whole number fits 64 bits.
constexpr double kLargestScaled = 1.8e19;

std::size_t FormatReal(float value, char* out)
{
    const double widened = value;
    // Exports write millions of reals, and the general conversion below is the slow part. A
    // float times 10^6 is exact in a double (24 bits of mantissa times 15625 * 2^6 need 38), so
    // rounding it to a whole number in the default mode, to nearest with ties to even, gives
    // exactly the six decimals "%f" prints.
    const double scaled = widened * 1e6;
    if (std::fabs(scaled) < kLargestScaled) {
        auto micros = static_cast<std::uint64_t>(std::fabs(std::nearbyint(scaled)));
        char* p = out;
        if (std::signbit(widened))
            *p++ = '-';  // "%f" keeps the sign of -0.0 and of negatives that round to zero
        p = std::to_chars(p, p + 20, micros / 1000000).ptr;
        *p++ = '.';
        for (int digit = 5; digit >= 0; --digit, micros /= 10)
            p[digit] = static_cast<char>('0' + micros % 10);
        return static_cast<std::size_t>(p + 6 - out);
    }
    // to_chars spells NaN as "nan"/"-nan" and infinities as "inf"/"-inf", as glibc's "%f" does.
    const auto result =
        std::to_chars(out, out + kMaxRealTextSize, widened, std::chars_format::fixed, 6);
    return static_cast<std::size_t>(result.ptr - out);
}

std::string_view CellTextOf(const CellBytes& cell, CellTextBuffer& buffer)
{
    if (cell.type == ColumnTypeText)
        return std::string_view(reinterpret_cast<const char*>(cell.data), cell.size);
    if (IsNumberType(cell.type))
        return std::string_view(buffer.bytes, FormatUnsigned(LoadUnsigned(cell.data), buffer.bytes));
    return std::string_view(buffer.bytes, FormatReal(LoadReal(cell.data), buffer.bytes));
}

std::string_view RowIdTextOf(std::uint32_t rowId, CellTextBuffer& buffer)
{
    return std::string_view(buffer.bytes, FormatUnsigned(rowId, buffer.bytes));
}

std::string UnsignedText(std::uint32_t value)
{
    char buffer[kMaxNumberTextSize];
    return std::string(buffer, FormatUnsigned(value, buffer));
}

std::string RealText(float value)
{
    char buffer[kMaxRealTextSize];
    return std::string(buffer, FormatReal(value, buffer));
}

std::uint32_t LoadUnsigned(const unsigned char* bytes)
{
    return ByteReader::LoadU32(bytes);
}

float LoadReal(const unsigned char* bytes)
{
    const std::uint32_t bits = ByteReader::LoadU32(bytes);
    float value;
    static_assert(sizeof(value) == sizeof(bits), "float must be 32 bits");
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}
