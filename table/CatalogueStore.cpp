// The block of bytes is reserved for the whole file up front: untouched pages cost no memory,
// and a block that never moves is never held twice while it is copied.
#include "CatalogueStore.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

namespace {

constexpr std::uint64_t kMostBytes = std::numeric_limits<std::uint32_t>::max();

// Contents are UTF-8: text read from UTF-16 or Latin-1 can take up to half as much again
// (three bytes for two, two bytes for one of the common cases).
std::size_t Reservation(std::uint64_t expectedBytes)
{
    const std::uint64_t wanted = expectedBytes + expectedBytes / 2 + 4096;
    return static_cast<std::size_t>(wanted < kMostBytes ? wanted : kMostBytes);
}

}  // namespace

CatalogueStore::CatalogueStore(std::uint64_t expectedBytes) : m_bytes(Reservation(expectedBytes)) {}

bool CatalogueStore::Append(std::string_view bytes)
{
    if (bytes.empty())
        return true;  // an empty view may have no bytes behind it at all
    if (bytes.size() > kMostBytes - m_used)
        return false;
    const std::size_t needed = m_used + bytes.size();
    if (needed > m_bytes.Size()) {
        const std::uint64_t grown = std::min(std::max<std::uint64_t>(needed, std::uint64_t{m_bytes.Size()} * 2), kMostBytes);
        FileBuffer larger(static_cast<std::size_t>(grown));
        std::memcpy(larger.Data(), m_bytes.Data(), m_used);
        m_bytes = std::move(larger);
    }
    std::memcpy(m_bytes.Data() + m_used, bytes.data(), bytes.size());
    m_used = needed;
    return true;
}

bool CatalogueStore::AddEntry(std::string_view mid)
{
    const auto midOffset = static_cast<std::uint32_t>(m_used);
    if (!Append(mid))
        return false;
    if ((m_count & kBlockMask) == 0)
        m_blocks.push_back(std::make_unique<Packed[]>(std::size_t{1} << kBlockBits));
    ++m_count;
    Last() = {midOffset, static_cast<std::uint32_t>(mid.size()), 0};
    return true;
}

bool CatalogueStore::AppendContent(std::string_view text)
{
    if (!Append(text))
        return false;
    Last().contentSize += static_cast<std::uint32_t>(text.size());
    return true;
}
