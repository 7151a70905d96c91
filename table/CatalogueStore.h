// Where a catalogue's entries lie: their mids and contents packed one after another in one
// block of bytes, and for each entry, in document order, the offsets of both. No entry owns a
// string of its own, so millions of entries cost little more than their bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "FileBuffer.h"

class CatalogueStore {
public:
    struct Span {
        std::uint32_t offset = 0;
        std::uint32_t size = 0;
    };
    struct Record {
        Span mid;
        Span content;
    };

    // `expectedBytes`: about how many bytes of mids and contents will come (the file's size);
    // the block is reserved for that many and grows if more come.
    explicit CatalogueStore(std::uint64_t expectedBytes = 0);

    // Starts an entry; its content stays empty until AppendContent. Both return false, and
    // store nothing, when the bytes would pass 4 GiB, which 32-bit offsets cannot reach.
    bool AddEntry(std::string_view mid);
    // Adds to the content of the last entry.
    bool AppendContent(std::string_view text);

    std::size_t EntryCount() const { return m_count; }
    Record RecordAt(std::size_t index) const
    {
        const Packed& packed = m_blocks[index >> kBlockBits][index & kBlockMask];
        return {{packed.offset, packed.midSize}, {packed.offset + packed.midSize, packed.contentSize}};
    }
    std::string_view Text(Span span) const
    {
        return {reinterpret_cast<const char*>(m_bytes.Data()) + span.offset, span.size};
    }

private:
    // An entry's content always follows its mid in the block (it is added while the entry is
    // the last), so one offset serves both: 12 bytes an entry, for catalogues of tiny entries.
    struct Packed {
        std::uint32_t offset;
        std::uint32_t midSize;
        std::uint32_t contentSize;
    };
    // Records come in blocks: a growing list is never copied, so its peak is its size.
    static constexpr unsigned kBlockBits = 14;
    static constexpr std::size_t kBlockMask = (std::size_t{1} << kBlockBits) - 1;

    // Appends `bytes` to the block; false past 4 GiB.
    bool Append(std::string_view bytes);
    Packed& Last() { return m_blocks[(m_count - 1) >> kBlockBits][(m_count - 1) & kBlockMask]; }

    FileBuffer m_bytes;
    std::size_t m_used = 0;
    std::vector<std::unique_ptr<Packed[]>> m_blocks;
    std::size_t m_count = 0;
};
