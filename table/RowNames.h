// Names of rows, kept as UTF-8 in one block: a table can have millions of rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class RowNames {
public:
    // Returns the name's index. Bytes that are not valid UTF-8 are kept as U+FFFD, as shown.
    std::int32_t Add(std::string_view utf8);
    // The same for a text known to be valid UTF-8 (a catalogue's content, which its parser
    // checked and converted): the check would double the cost of naming a large table's rows.
    std::int32_t AddValid(std::string_view utf8);
    std::size_t Size() const { return m_ends.size(); }
    std::string_view operator[](std::int32_t index) const
    {
        const std::size_t begin = index == 0 ? 0 : m_ends[index - 1];
        return std::string_view(m_bytes).substr(begin, m_ends[index] - begin);
    }

private:
    std::string m_bytes;
    std::vector<std::size_t> m_ends;
};

// Which rows have a name: `nameOfRow[r]` indexes `names`, or is negative where row r keeps
// its number.
struct RowNaming {
    std::vector<std::int32_t> nameOfRow;
    RowNames names;
};
