// Exact values of one cell from its bytes: integers in each reading, reals to the last digit
// and bit, texts whole with their length.
#include "CellDetails.h"

#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "ByteReader.h"
#include "CellText.h"
#include "TableFormat.h"
#include "Utf8.h"

namespace {

// The _nRow column holds four bytes per row. A text cell's stored bytes begin with a two-byte
// length, which DescribeCell steps back over.
constexpr std::size_t kRowIdSize = 4;
constexpr std::size_t kTextLengthSize = 2;
// HexBytes starts a new line before every 16th byte, so 40 bytes give lines of 16, 16 and 8.
constexpr std::size_t kBytesPerLine = 16;

struct TextMeasure {
    std::size_t characters = 0;
    std::size_t invalidBytes = 0;
};

// Code points as the grid shows them: each byte that starts no valid sequence is one U+FFFD.
TextMeasure MeasureText(const unsigned char* text, std::size_t size)
{
    TextMeasure measure;
    for (std::size_t i = 0; i < size;) {
        const std::size_t start = i;
        // A U+FFFD decoded from three bytes is a real U+FFFD stored in the text, so it counts as a
        // character but not as an invalid byte. Any other U+FFFD stands for one byte that started
        // no valid sequence.
        if (NextCodePoint(text, size, i) == kReplacementCharacter && i - start != 3)
            ++measure.invalidBytes;
        ++measure.characters;
    }
    return measure;
}

void AddNumberLines(std::uint32_t bits, std::vector<DetailLine>& lines)
{
    lines.push_back({"无符号整数", UnsignedText(bits)});
    lines.push_back({"有符号整数(32 位)", SignedText(bits)});
    lines.push_back({"十六进制", HexWord(bits)});
}

void AddRealLines(std::uint32_t bits, std::vector<DetailLine>& lines)
{
    // The bits are copied rather than converted, so the float shown has exactly the stored bit
    // pattern.
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    lines.push_back({"最短十进制", ShortestRealText(value)});
    lines.push_back({"完整(%.9g)", FullRealText(value)});
    lines.push_back({"位模式", HexWord(bits)});
}

// The length line gives bytes and characters separately. A text of two three-byte characters gives
// 6 bytes and 2 characters.
void AddTextLines(const CellBytes& cell, CellDetails& details)
{
    const TextMeasure measure = MeasureText(cell.data, cell.size);
    details.isText = true;
    details.text = RepairUtf8(cell.data, cell.size);
    details.lines.push_back(
        {"长度", GroupedNumber(cell.size) + " 字节, " + GroupedNumber(measure.characters) + " 个字符"});
    if (measure.invalidBytes > 0)
        details.lines.push_back({"UTF-8", "含 " + GroupedNumber(measure.invalidBytes) +
                                              " 个无效字节, 每个显示为 U+FFFD"});
}

std::string OffsetText(std::size_t offset)
{
    // 24 characters hold "0x", the 16 hex digits of a 64-bit offset and the terminator.
    char hex[24];
    std::snprintf(hex, sizeof(hex), "0x%zX", offset);
    return GroupedNumber(offset) + " (" + hex + ")";
}

CellDetails DescribeRowId(const TableView& table, std::size_t row)
{
    const std::size_t offset = table.RowOffset(row);
    const std::uint32_t id = table.RowId(row);
    // The bytes are rebuilt from the id, low byte first, the same order LoadUnsigned reads. For
    // example, id 0x01020304 shows as 04 03 02 01.
    unsigned char bytes[kRowIdSize];
    for (std::size_t k = 0; k < kRowIdSize; ++k)
        bytes[k] = static_cast<unsigned char>(id >> (8 * k));

    CellDetails details;
    details.rawBytes = HexBytes(bytes, kRowIdSize);
    details.lines.push_back({"类型代码", "无(行号列 _nRow, 4 字节无符号整数)"});
    details.lines.push_back({"文件中的偏移", OffsetText(offset)});
    details.lines.push_back({"表格显示", UnsignedText(id)});
    AddNumberLines(id, details.lines);
    return details;
}

}  // namespace

std::string SignedText(std::uint32_t bits)
{
    // Values of 2^31 and above wrap to negatives: 0xFFFFFFFF prints -1 and 0x80000000 prints
    // -2147483648, which at 11 characters fits the 16-character buffer.
    const auto value = static_cast<std::int32_t>(bits);
    char text[16];
    const auto result = std::to_chars(text, text + sizeof(text), value);
    return std::string(text, result.ptr);
}

std::string HexWord(std::uint32_t bits)
{
    char text[16];
    std::snprintf(text, sizeof(text), "0x%08" PRIX32, bits);
    return text;
}

std::string ShortestRealText(float value)
{
    char text[64];
    // With no precision, to_chars gives the shortest text that reads back as the same float. For
    // example, 0.1f prints "0.1", while FullRealText prints "0.100000001".
    const auto result = std::to_chars(text, text + sizeof(text), value);
    return std::string(text, result.ptr);
}

std::string FullRealText(float value)
{
    // to_chars with a precision prints as "%.9g" does in the C locale, whatever the process locale.
    char text[64];
    const auto result = std::to_chars(text, text + sizeof(text), value, std::chars_format::general, 9);
    return std::string(text, result.ptr);
}

std::string HexBytes(const unsigned char* bytes, std::size_t size)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    // Each byte takes two digits and one separator, a space or, before every 16th byte, a newline.
    // The first byte has no separator.
    text.reserve(size * 3);
    for (std::size_t i = 0; i < size; ++i) {
        if (i > 0)
            text += i % kBytesPerLine == 0 ? '\n' : ' ';
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 0x0F];
    }
    return text;
}

std::string GroupedNumber(std::uint64_t value)
{
    std::string digits = std::to_string(value);
    // Commas are inserted from the right, so positions still to the left stay valid. For
    // "1234567", the first pass inserts at 4, giving "1234,567", and the second at 1, giving
    // "1,234,567".
    for (std::size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, ",");
    return digits;
}

std::string TypeCodeText(std::int32_t type)
{
    const std::string code = std::to_string(type);
    // Text is tested first, then the integer codes, then the two real codes. Any other code is
    // marked as not decodable.
    if (type == ColumnTypeText)
        return code + " (文本)";
    if (IsNumberType(type))
        return code + " (整数)";
    if (type == ColumnTypeReal || type == ColumnTypeRealAlt)
        return code + " (实数)";
    return code + " (无法解码)";
}

CellDetails DescribeCell(const TableView& table, std::size_t row, std::size_t gridColumn)
{
    // Grid column 0 is _nRow, which has no type code or cell bytes of its own, so it is described
    // from its row id.
    if (gridColumn == 0)
        return DescribeRowId(table, row);
    const std::size_t column = gridColumn - 1;
    const CellBytes cell = table.Cell(row, column);
    const std::size_t offset = table.CellOffset(row, column);
    // A text cell's bytes in the file start with its two length bytes.
    const unsigned char* const stored = cell.type == ColumnTypeText ? cell.data - kTextLengthSize : cell.data;
    // A 5-byte text, for example, shows 7 raw bytes: its 2 length bytes, then its 5 text bytes.
    const std::size_t storedSize = cell.type == ColumnTypeText ? cell.size + kTextLengthSize : cell.size;

    CellDetails details;
    details.rawBytes = HexBytes(stored, storedSize);
    details.lines.push_back({"类型代码", TypeCodeText(cell.type)});
    details.lines.push_back({"文件中的偏移", OffsetText(offset)});
    // A text cell stops here: it gets no number readings, and its whole text goes into
    // details.text instead.
    if (cell.type == ColumnTypeText) {
        AddTextLines(cell, details);
        return details;
    }
    CellTextBuffer buffer;
    details.lines.push_back({"表格显示", std::string(CellTextOf(cell, buffer))});
    // Every cell that is not text is four bytes. Integer codes get the integer readings; every
    // other code is read as a real.
    const std::uint32_t bits = ByteReader::LoadU32(cell.data);
    if (IsNumberType(cell.type))
        AddNumberLines(bits, details.lines);
    else
        AddRealLines(bits, details.lines);
    return details;
}
