// A table file read whole (as the viewer reads it: open, then check, never blocking on a FIFO)
// and decoded completely, every row checked; failures carry the viewer's messages.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "FileBuffer.h"
#include "TableDecoder.h"
#include "TableError.h"

class Progress;

class InputTable {
public:
    // Throws TableError: "文件不存在!", "无法读取文件!", "非法文件!" or "未知数据类型" with the fault.
    // `progress`, when given, is started on the path and sees the rows checked.
    static InputTable Read(const std::string& path, Progress* progress = nullptr);

    const std::string& Path() const { return m_path; }
    std::uint64_t FileSize() const { return m_bytes.Size(); }
    const TableView& View() const { return m_view; }
    bool IsCompact() const { return m_view.Header().tag == kCompactTag; }
    // Each column's label as UTF-8 (ColumnLabel), in file order.
    const std::vector<std::string>& Labels() const { return m_labels; }
    // The file's name without its folder and its last extension ("items" for data/items.ext).
    std::string Stem() const;

private:
    InputTable(std::string path, FileBuffer bytes);

    std::string m_path;
    FileBuffer m_bytes;
    TableView m_view;
    std::vector<std::string> m_labels;
};

// InputTable::Read, with a failure reported on standard error ("qrbtool: PATH: ...") instead.
std::optional<InputTable> ReadTableOrReport(const std::string& path, Progress* progress = nullptr);

// A whole file's bytes, read as the viewer reads a table. Throws TableError.
FileBuffer ReadWholeFile(const std::string& path);

// Whether the failure is about reading the file at all (missing, not a regular file, an I/O
// error, too large, out of memory) rather than about the table in it.
bool IsReadFailure(const TableError& error);

// The file name of `path` without its folder.
std::string FileNameOf(const std::string& path);
// The file name without its last extension; a name that starts with its only dot keeps it.
std::string StemOf(const std::string& path);
