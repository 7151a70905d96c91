// Row names in one block of UTF-8.
#include "RowNames.h"

#include <cassert>

#include "Utf8.h"

// Indexes count from 0 in the order names were added.
std::int32_t RowNames::Add(std::string_view utf8)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
    if (IsValidUtf8(bytes, utf8.size()))
        m_bytes.append(utf8);
    else
        m_bytes.append(RepairUtf8(bytes, utf8.size()));
    // Only each name's end is kept: after ab and c, m_ends holds 2 and 3, and name 1 starts where
    // name 0 ends.
    m_ends.push_back(m_bytes.size());
    return static_cast<std::int32_t>(m_ends.size() - 1);
}

std::int32_t RowNames::AddValid(std::string_view utf8)
{
    // The check runs only in builds without NDEBUG.
    assert(IsValidUtf8(reinterpret_cast<const unsigned char*>(utf8.data()), utf8.size()));
    m_bytes.append(utf8);
    m_ends.push_back(m_bytes.size());
    return static_cast<std::int32_t>(m_ends.size() - 1);
}
