// The one kind of failure a load reports: a constant message text shown to the user as it is,
// and the fault behind it (what exactly was wrong, and where) for a line of detail under it.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <utility>

// The messages, exactly as the user sees them.
namespace messages {
inline constexpr const wchar_t* kIllegalFile = L"非法文件!";
inline constexpr const wchar_t* kUnknownType = L"未知数据类型";
inline constexpr const wchar_t* kCannotReadFile = L"无法读取文件!";
inline constexpr const wchar_t* kFileMissing = L"文件不存在!";
inline constexpr const wchar_t* kCannotReadCatalogue = L"无法读取uistring.xml!";
inline constexpr const wchar_t* kCannotParseCatalogue = L"无法解析uistring.xm!";
}  // namespace messages

enum class FaultKind {
    Unspecified,
    // The table file as a file.
    FileMissing,     // nothing at the path
    NotRegularFile,  // a folder, FIFO, device...
    CannotOpen,      // `reason` says why
    FileTooLarge,    // fileSize: 4 GiB or more
    ReadFailed,      // offset: bytes read before the failure
    OutOfMemory,     // count: bytes that could not be had (0 when not known)
    // The table file's bytes.
    EmptyFile,
    BadFirstByte,       // code: the byte
    HeaderCut,          // count: header bytes needed
    BadTag,             // code: the tag
    DescriptorCut,      // column: the descriptor cut short; offset: where it starts
    NameTooLong,        // column; count: the stored name length
    TooManyColumns,     // count: columns claimed; fits: descriptors the bytes left could hold
    TooManyRows,        // count: rows claimed; fits: rows the bytes left could hold at the least
    RowIdCut,           // row; offset
    CellPastEnd,        // row, column: a number or real cell cut short; offset
    TextLengthPastEnd,  // row, column: the text's two length bytes cut short; offset
    TextPastEnd,        // row, column; offset: where the text starts; count: its stored length
    UnknownColumnType,  // column, code, name
    UndecodableCell,    // row, column, code, name
    // The string catalogue.
    CatalogueMissing,        // name: the path; reason: a second path looked in, if any
    CatalogueNotRegularFile, // name
    CatalogueUnreadable,     // name; reason
    CatalogueTooLarge,       // name; fileSize
    CatalogueNotWellFormed,  // name; line, lineColumn (both 1-based), reason (the XML parser's)
    CatalogueBadEncoding,    // name; reason: the encoding
    CatalogueWrongRoot,      // name: the path; reason: the root's name
    CatalogueEmptyRoot,      // name
    CatalogueFirstNotMessage,// name; reason: the first child's name (empty for text, comments...)
};

// Fields a kind does not name are left as they are. Built as Fault(kind).Column(3).Offset(120).
struct Fault {
    Fault() = default;
    explicit Fault(FaultKind what) : kind(what) {}

    Fault& Row(std::uint64_t value) { row = value; return *this; }
    Fault& Column(std::uint64_t value) { column = value; return *this; }
    Fault& Offset(std::uint64_t value) { offset = value; return *this; }
    Fault& FileSize(std::uint64_t value) { fileSize = value; return *this; }
    Fault& Count(std::uint64_t value) { count = value; return *this; }
    Fault& Fits(std::uint64_t value) { fits = value; return *this; }
    Fault& Code(std::int64_t value) { code = value; return *this; }
    Fault& Line(std::uint64_t value, std::uint64_t columnInLine) { line = value; lineColumn = columnInLine; return *this; }
    Fault& Name(std::string value) { name = std::move(value); return *this; }
    Fault& Reason(std::string value) { reason = std::move(value); return *this; }

    FaultKind kind = FaultKind::Unspecified;
    std::uint64_t row = 0;     // 0-based table row
    std::uint64_t column = 0;  // 0-based table column (not counting _nRow)
    std::uint64_t offset = 0;  // byte offset in the file
    std::uint64_t fileSize = 0;
    std::uint64_t count = 0;
    std::uint64_t fits = 0;
    std::int64_t code = 0;
    std::uint64_t line = 0;
    std::uint64_t lineColumn = 0;
    std::string name;    // UTF-8: a column's name, or a path
    std::string reason;  // UTF-8
};

class TableError : public std::exception {
public:
    explicit TableError(const wchar_t* message, Fault fault = {}) : m_message(message), m_fault(std::move(fault)) {}
    const wchar_t* Message() const noexcept { return m_message; }
    const Fault& Detail() const noexcept { return m_fault; }
    Fault& Detail() noexcept { return m_fault; }
    const char* what() const noexcept override { return "table error"; }

private:
    const wchar_t* m_message;
    Fault m_fault;
};
