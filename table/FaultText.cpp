// Texts of the faults behind failure messages, in the viewer's Chinese and the tool's English.
#include "FaultText.h"

#include <cinttypes>
#include <cstdio>

namespace {

// 1234567 as "1,234,567" (Chinese texts) or "1234567".
std::string Number(std::uint64_t value, bool grouped)
{
    // Groups digits from the right: for 1234567, commas go in at positions 4 and then 1, giving
    // 1,234,567. Stopping at 3 keeps 123456 from getting a leading comma.
    std::string digits = std::to_string(value);
    if (!grouped)
        return digits;
    for (std::size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, ",");
    return digits;
}

// Only the low 32 bits are printed, in upper-case hex, zero-padded to at least width digits: 7 at
// width 2 gives 0x07, and -1 gives 0xFFFFFFFF.
std::string Hex(std::int64_t value, int width)
{
    char text[32];
    std::snprintf(text, sizeof(text), "0x%0*" PRIX64, width, static_cast<std::uint64_t>(value) & 0xFFFFFFFFu);
    return text;
}

// Builds the Chinese detail for one fault from its fields, with digit groups in every number. It
// only holds a reference, so it must not outlive the fault.
class Chinese {
public:
    explicit Chinese(const Fault& fault) : f(fault) {}

    std::string Text() const
    {
        // Each kind reads only the fields it needs; a value outside the listed kinds leaves the
        // switch and gets the empty text below.
        switch (f.kind) {
        case FaultKind::Unspecified: return {};
        case FaultKind::FileMissing: return "路径 " + f.name + " 处没有文件";
        case FaultKind::NotRegularFile: return f.name + " 不是普通文件(而是文件夹、管道或设备)";
        case FaultKind::CannotOpen: return "系统拒绝打开: " + f.reason;
        case FaultKind::FileTooLarge: return "文件长 " + N(f.fileSize) + " 字节,超过 4 GiB 的上限";
        case FaultKind::ReadFailed: return "读到偏移 " + N(f.offset) + " 时出错" + Length();
        case FaultKind::OutOfMemory:
            // A count of 0 gives the short text, without a byte count.
            return f.count ? "内存不足,无法分配 " + N(f.count) + " 字节" : std::string("内存不足");
        case FaultKind::EmptyFile: return "文件长 0 字节";
        case FaultKind::BadFirstByte:
            return "第一个字节是 " + Hex(f.code, 2) + ",应为 0x00(紧凑格式)或 0x51(固定格式)";
        case FaultKind::HeaderCut:
            return "文件长 " + N(f.fileSize) + " 字节,不够 " + N(f.count) + " 字节的文件头";
        // The code is shown as unsigned 32 bits, so a negative code prints as a large number
        // rather than with a sign.
        case FaultKind::BadTag: return "格式标记是 " + N(static_cast<std::uint32_t>(f.code)) + ",应为 0 或 81";
        case FaultKind::DescriptorCut: return Col() + "的列描述超出文件末尾" + At(f.offset);
        case FaultKind::NameTooLong:
            return Col() + "的列名长 " + N(f.count) + " 字节,超过 64 字节" + At(f.offset);
        case FaultKind::TooManyColumns:
            // f.count is what the header declares and f.fits is the most the remaining bytes could
            // hold; Length adds the file size.
            return "文件头声明 " + N(f.count) + " 列,剩余的字节最多只够 " + N(f.fits) + " 列" + Length();
        case FaultKind::TooManyRows:
            return "文件头声明 " + N(f.count) + " 行,剩余的字节最多只够 " + N(f.fits) + " 行" + Length();
        case FaultKind::RowIdCut: return RowText() + "的行号超出文件末尾" + At(f.offset);
        case FaultKind::CellPastEnd: return RowText() + Col() + "的数值超出文件末尾" + At(f.offset + 4);
        case FaultKind::TextLengthPastEnd: return RowText() + Col() + "的文本长度超出文件末尾" + At(f.offset + 2);
        case FaultKind::TextPastEnd: return RowText() + Col() + "的文本超出文件末尾" + At(f.offset + 2 + f.count);
        case FaultKind::UnknownColumnType: return "类型代码 " + Code() + " (" + Col() + " " + f.name + ")";
        case FaultKind::UndecodableCell:
            return RowText() + Col() + " " + f.name + " 的类型代码 " + Code() + " 无法解码";
        case FaultKind::CatalogueMissing:
            // An empty reason reports only the one name; otherwise the reason is a second name,
            // also missing from the table's folder.
            return f.reason.empty() ? "找不到 " + f.name : "找不到 " + f.name + ",表格所在的文件夹里也没有 " + f.reason;
        case FaultKind::CatalogueNotRegularFile: return f.name + " 不是普通文件(而是文件夹、管道或设备)";
        case FaultKind::CatalogueUnreadable: return f.name + ": " + f.reason;
        case FaultKind::CatalogueTooLarge: return f.name + " 长 " + N(f.fileSize) + " 字节,太大";
        case FaultKind::CatalogueNotWellFormed:
            return f.name + " 第 " + N(f.line) + " 行第 " + N(f.lineColumn) + " 列: " + f.reason;
        case FaultKind::CatalogueBadEncoding: return f.name + ": 无法识别的编码 " + f.reason;
        case FaultKind::CatalogueWrongRoot: return f.name + ": 根元素是 <" + f.reason + ">,应为 <messages>";
        case FaultKind::CatalogueEmptyRoot: return f.name + ": 根元素 <messages> 没有子节点";
        case FaultKind::CatalogueFirstNotMessage:
            // An empty reason means the first child is not an element; otherwise the reason holds
            // its tag name.
            return f.name + ": 根元素的第一个子节点" + (f.reason.empty() ? "不是元素" : "是 <" + f.reason + ">") +
                   ",应为 <message>";
        }
        return {};
    }

private:
    static std::string N(std::uint64_t value) { return Number(value, true); }
    std::string Code() const { return std::to_string(f.code); }
    // Rows and columns are stored from 0 and shown from 1, so row 0 is shown as the first row.
    std::string RowText() const { return "第 " + N(f.row + 1) + " 行"; }
    std::string Col() const { return "第 " + N(f.column + 1) + " 列"; }
    std::string Length() const { return "(文件长 " + N(f.fileSize) + " 字节)"; }
    // Gives the offset and the file size together in one parenthesis.
    std::string At(std::uint64_t offset) const
    {
        return "(偏移 " + N(offset) + ",文件长 " + N(f.fileSize) + " 字节)";
    }

    // A reference to the caller's fault, valid for the single Text call that DescribeFault makes.
    const Fault& f;
};

// Covers the same kinds in English, with numbers ungrouped. Faults in the table file carry no file
// name, and some leave out the file size that the Chinese text gives.
class English {
public:
    explicit English(const Fault& fault) : f(fault) {}

    std::string Text() const
    {
        switch (f.kind) {
        case FaultKind::Unspecified: return {};
        case FaultKind::FileMissing: return "no such file";
        case FaultKind::NotRegularFile: return "not a regular file";
        case FaultKind::CannotOpen: return f.reason;
        case FaultKind::FileTooLarge: return N(f.fileSize) + " bytes, over the 4 GiB limit";
        case FaultKind::ReadFailed: return "read error at offset " + N(f.offset);
        case FaultKind::OutOfMemory: return f.count ? "out of memory for " + N(f.count) + " bytes" : "out of memory";
        case FaultKind::EmptyFile: return "the file is empty";
        case FaultKind::BadFirstByte: return "first byte is " + Hex(f.code, 2) + ", not 0x00 (compact) or 0x51 (fixed)";
        case FaultKind::HeaderCut: return "the header needs " + N(f.count) + " bytes, the file has " + N(f.fileSize);
        case FaultKind::BadTag: return "format tag " + N(static_cast<std::uint32_t>(f.code)) + ", not 0 or 81";
        case FaultKind::DescriptorCut: return Col() + ": column descriptor runs past the end, offset " + N(f.offset);
        case FaultKind::NameTooLong:
            return Col() + ": name of " + N(f.count) + " bytes, more than 64, offset " + N(f.offset);
        case FaultKind::TooManyColumns:
            return "the header claims " + N(f.count) + " columns, the bytes left hold at most " + N(f.fits);
        case FaultKind::TooManyRows:
            return "the header claims " + N(f.count) + " rows, the bytes left hold at most " + N(f.fits);
        case FaultKind::RowIdCut: return RowText() + ": row id runs past the end, offset " + N(f.offset);
        case FaultKind::CellPastEnd:
            return RowText() + ", " + Col() + ": value runs past the end, offset " + N(f.offset);
        case FaultKind::TextLengthPastEnd:
            return RowText() + ", " + Col() + ": text length runs past the end, offset " + N(f.offset);
        case FaultKind::TextPastEnd:
            // Unlike the other cut-off texts, this one also gives the text's byte count and the
            // file's size.
            return RowText() + ", " + Col() + ": text cell runs past the end, offset " + N(f.offset) + ", " +
                   N(f.count) + " bytes, file is " + N(f.fileSize) + " bytes";
        case FaultKind::UnknownColumnType: return Col() + " (" + f.name + "): unknown type code " + Code();
        case FaultKind::UndecodableCell:
            return RowText() + ", " + Col() + " (" + f.name + "): cells of type code " + Code() + " cannot be decoded";
        case FaultKind::CatalogueMissing: return f.name + ": no such file";
        case FaultKind::CatalogueNotRegularFile: return f.name + ": not a regular file";
        case FaultKind::CatalogueUnreadable: return f.name + ": " + f.reason;
        case FaultKind::CatalogueTooLarge: return f.name + ": " + N(f.fileSize) + " bytes, too large";
        case FaultKind::CatalogueNotWellFormed:
            // Uses the name:line:column: form, with plain digits.
            return f.name + ":" + N(f.line) + ":" + N(f.lineColumn) + ": " + f.reason;
        case FaultKind::CatalogueBadEncoding: return f.name + ": unknown encoding " + f.reason;
        case FaultKind::CatalogueWrongRoot: return f.name + ": root element is <" + f.reason + ">, not <messages>";
        case FaultKind::CatalogueEmptyRoot: return f.name + ": <messages> has no child";
        case FaultKind::CatalogueFirstNotMessage:
            // An empty reason means the first child is not an element; a named child is shown in
            // angle brackets.
            return f.name + ": the first child of <messages> is " +
                   (f.reason.empty() ? std::string("not an element") : "<" + f.reason + ">") + ", not <message>";
        }
        return {};
    }

private:
    // Digits only: 1234567 stays 1234567.
    static std::string N(std::uint64_t value) { return Number(value, false); }
    std::string Code() const { return std::to_string(f.code); }
    // Shown from 1, as in the Chinese texts.
    std::string RowText() const { return "row " + N(f.row + 1); }
    std::string Col() const { return "column " + N(f.column + 1); }

    const Fault& f;
};

}  // namespace

// The describer is a temporary holding a reference to fault, used and gone within this one
// expression.
std::string DescribeFault(const Fault& fault, FaultLanguage language)
{
    // Any language other than Chinese gets the English text.
    return language == FaultLanguage::Chinese ? Chinese(fault).Text() : English(fault).Text();
}
