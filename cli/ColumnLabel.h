// A column's label as UTF-8, by the viewer's rule for the bytes of its name.
#pragma once

#include <string>
#include <string_view>

#include "TableDecoder.h"

// The name's bytes when they are valid UTF-8; a last character cut short (a name cut to its
// 64-byte field) becomes one U+FFFD; otherwise the bytes read as the Chinese Windows code page
// (GB18030) when they all convert; at worst each byte that starts no valid sequence is U+FFFD.
std::string ColumnLabel(std::string_view name);

inline std::string ColumnLabel(const ColumnDescriptor& column)
{
    return ColumnLabel(ColumnName(column));
}
