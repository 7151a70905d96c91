// The line of detail under each refusal of a table file, in the viewer's Chinese: what was wrong
// and where, for every fault the decoder finds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FaultText.h"
#include "TableBytes.h"
#include "TableDecoder.h"
#include "TableError.h"

namespace {

using Bytes = std::vector<unsigned char>;

// The refusal's kind and Chinese detail, or an empty text when the bytes decode.
std::pair<FaultKind, std::string> Refusal(const Bytes& bytes)
{
    // DecodeTable throws a TableError for every refusal, so falling out of the try means the bytes
    // decoded; that case is reported as kind Unspecified with an empty detail.
    try {
        DecodeTable(bytes.data(), bytes.size());
    } catch (const TableError& error) {
        // The kind and the text both come from the same Detail(), so a failing case shows whether
        // the decoder chose the wrong fault or only worded it differently.
        return {error.Detail().kind, DescribeFault(error.Detail(), FaultLanguage::Chinese)};
    }
    return {FaultKind::Unspecified, ""};
}

// Each case builds its bytes with TableBytes in the compact or fixed layout, and most of them set
// a count or length that the bytes do not supply. The detail quotes the numbers it finds and
// groups digits by thousands with commas: the tag 0x00010000 reads as 65,536. A cut file reports
// the offset it wanted and the file's length: the "header cut" file has 5 bytes, short of the
// 12-byte header.
TEST(RefusalDetail, EveryDecoderFault)
{
    // what names the case in failure output, and bytes is the whole file handed to the decoder.
    // kind and detail are the expected refusal.
    const struct {
        const char* what;
        Bytes bytes;
        FaultKind kind;
        std::string detail;
    } cases[] = {
        {"empty", {}, FaultKind::EmptyFile, "文件长 0 字节"},
        {"bad first byte", {0x52, 0, 0, 0}, FaultKind::BadFirstByte,
         "第一个字节是 0x52,应为 0x00(紧凑格式)或 0x51(固定格式)"},
        {"header cut", {0x51, 0, 0, 0, 1}, FaultKind::HeaderCut, "文件长 5 字节,不够 12 字节的文件头"},
        {"bad tag", TableBytes::Compact().Tag(0x00010000).Bytes(), FaultKind::BadTag, "格式标记是 65,536,应为 0 或 81"},
        {"descriptor cut", TableBytes::Compact().ColumnCount(1).U16(4).Raw("ab").Bytes(), FaultKind::DescriptorCut,
         "第 1 列的列描述超出文件末尾(偏移 10,文件长 14 字节)"},
        {"name too long", TableBytes::Compact().Column(std::string(65, 'n'), 2).Bytes(), FaultKind::NameTooLong,
         "第 1 列的列名长 65 字节,超过 64 字节(偏移 10,文件长 78 字节)"},
        {"too many columns", TableBytes::Fixed().ColumnCount(2).Column("A", 2).Bytes(), FaultKind::TooManyColumns,
         "文件头声明 2 列,剩余的字节最多只够 1 列(文件长 80 字节)"},
        {"too many rows", TableBytes::Compact().Column("N", 2).RowCount(3).Row(1).U32(1).Bytes(),
         FaultKind::TooManyRows, "文件头声明 3 行,剩余的字节最多只够 1 行(文件长 22 字节)"},
        {"row id cut", TableBytes::Compact().Column("T", 1).RowCount(2).Row(1).Text("abcdef").Raw(2, 0).Bytes(),
         FaultKind::RowIdCut, "第 2 行的行号超出文件末尾(偏移 26,文件长 28 字节)"},
        {"number cut",
         TableBytes::Compact().Column("T", 1).Column("N", 2).RowCount(2).Row(1).Text("abcdefgh").U32(5).Row(2).Text("")
             .Raw(2, 0).Bytes(),
         FaultKind::CellPastEnd, "第 2 行第 2 列的数值超出文件末尾(偏移 46,文件长 44 字节)"},
        {"text length cut",
         TableBytes::Compact().Column("N", 2).Column("T", 1).RowCount(2).Row(1).U32(0).Text("abcdefgh").Row(2).U32(0)
             .Raw(1, 0).Bytes(),
         FaultKind::TextLengthPastEnd, "第 2 行第 2 列的文本长度超出文件末尾(偏移 46,文件长 45 字节)"},
        {"text cut", TableBytes::Compact().Column("T", 1).Row(1).U16(10).Raw("abc").Bytes(), FaultKind::TextPastEnd,
         "第 1 行第 1 列的文本超出文件末尾(偏移 30,文件长 23 字节)"},
        {"unknown type code", TableBytes::Fixed().Column("A", 2).Column("Rate", 9).Bytes(), FaultKind::UnknownColumnType,
         "类型代码 9 (第 2 列 Rate)"},
        {"negative type code", TableBytes::Compact().Column("名字", -128).Bytes(), FaultKind::UnknownColumnType,
         "类型代码 -128 (第 1 列 名字)"},
        {"invalid bytes in a column name", TableBytes::Fixed().Column("\xFFX", 0).Bytes(), FaultKind::UnknownColumnType,
         "类型代码 0 (第 1 列 \xEF\xBF\xBDX)"},
        {"undecodable cells", TableBytes::Compact().Column("A", 2).Column("U", 6).Row(1).U32(5).U32(0).Bytes(),
         FaultKind::UndecodableCell, "第 1 行第 2 列 U 的类型代码 6 无法解码"},
    };
    // The checks use EXPECT, so one failing case does not stop the others. Each failure is
    // labelled with the case's what.
    for (const auto& c : cases) {
        const auto [kind, detail] = Refusal(c.bytes);
        EXPECT_EQ(kind, c.kind) << c.what;
        EXPECT_EQ(detail, c.detail) << c.what;
    }
}

// These faults are built directly with Fault's chained setters rather than raised by decoding
// bytes, and each sets only the fields its wording uses. Unspecified describes as an empty text. A
// CatalogueMissing fault with a Reason adds a second clause that names another path.
TEST(RefusalDetail, FaultsOfTheFileAndTheCatalogue)
{
    const struct {
        Fault fault;
        std::string detail;
    } cases[] = {
        {Fault(FaultKind::Unspecified), ""},
        {Fault(FaultKind::FileMissing).Name("/d/a.qrb"), "路径 /d/a.qrb 处没有文件"},
        {Fault(FaultKind::FileTooLarge).FileSize(4294967296u), "文件长 4,294,967,296 字节,超过 4 GiB 的上限"},
        {Fault(FaultKind::ReadFailed).Offset(4096).FileSize(8192), "读到偏移 4,096 时出错(文件长 8,192 字节)"},
        {Fault(FaultKind::OutOfMemory).Count(1234567), "内存不足,无法分配 1,234,567 字节"},
        {Fault(FaultKind::CatalogueMissing).Name("/w/uistring.xml"), "找不到 /w/uistring.xml"},
        {Fault(FaultKind::CatalogueMissing).Name("/w/uistring.xml").Reason("/d/uistring.xml"),
         "找不到 /w/uistring.xml,表格所在的文件夹里也没有 /d/uistring.xml"},
        {Fault(FaultKind::CatalogueNotWellFormed).Name("/w/uistring.xml").Line(3, 17).Reason("mismatched tag"),
         "/w/uistring.xml 第 3 行第 17 列: mismatched tag"},
    };
    // The kind is printed as a number to identify which case failed.
    for (const auto& c : cases)
        EXPECT_EQ(DescribeFault(c.fault, FaultLanguage::Chinese), c.detail) << static_cast<int>(c.fault.kind);
}

}  // namespace
