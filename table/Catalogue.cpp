// The catalogue's two indexes over its entries: by the bytes of a mid, and by the value of a
// mid written in plain decimal. Both keep the first entry in document order.
#include "Catalogue.h"

#include <functional>
#include <limits>
#include <utility>

#include "CatalogueSource.h"
#include "CatalogueReader.h"

namespace {

// The value of a mid that is the plain decimal form of a 32-bit number: digits only, no sign,
// no blanks, no leading zero unless it is "0".
std::optional<std::uint32_t> PlainNumber(std::string_view mid)
{
    if (mid.empty() || mid.size() > 10 || (mid[0] == '0' && mid.size() > 1))
        return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : mid) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (value > std::numeric_limits<std::uint32_t>::max())
        return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

// A power of two with room for `count` keys at most three quarters full.
std::size_t SlotCount(std::size_t count)
{
    std::size_t slots = 2;
    while (slots * 3 < 4 * count)
        slots *= 2;
    return slots;
}

// Room for `count` keys at most three quarters full, in any number of slots.
std::size_t NumberSlotCount(std::size_t count)
{
    return count + count / 3 + 1;
}

// The first slot to probe for `value` among `slots`: the high half of a multiplicative hash
// scaled to the table, so that ascending identifiers spread over all of it.
std::size_t NumberHome(std::uint32_t value, std::size_t slots)
{
    const std::uint64_t mixed = (value * 0x9E3779B97F4A7C15ull) >> 32;
    return static_cast<std::size_t>((mixed * slots) >> 32);
}

}  // namespace

Catalogue Catalogue::Load(const std::string& path)
{
    CatalogueSource file(path);
    return ReadCatalogue(file, path, nullptr);
}

Catalogue Catalogue::Parse(const unsigned char* bytes, std::size_t size, std::string name)
{
    CatalogueReader reader(name, size);
    reader.Feed(bytes, size);
    if (std::optional<Catalogue> catalogue = reader.Finish())
        return std::move(*catalogue);
    CatalogueReader unconverted(std::move(name), size, false);
    unconverted.Feed(bytes, size);
    return std::move(*unconverted.Finish());
}

Catalogue::Catalogue(CatalogueStore store, std::string convertedFrom)
    : m_store(std::move(store)), m_convertedFrom(std::move(convertedFrom))
{
    IndexMids();
    IndexNumbers();
}

void Catalogue::IndexMids()
{
    const std::size_t count = m_store.EntryCount();
    std::size_t others = 0;
    for (std::size_t index = 0; index < count; ++index)
        others += !PlainNumber(m_store.Text(m_store.RecordAt(index).mid)).has_value();
    if (others == 0)
        return;
    m_slots.assign(SlotCount(others), 0);
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t index = 0; index < count; ++index) {
        const std::string_view mid = m_store.Text(m_store.RecordAt(index).mid);
        if (PlainNumber(mid))
            continue;
        for (std::size_t at = std::hash<std::string_view>()(mid) & mask;; at = (at + 1) & mask) {
            std::uint32_t& slot = m_slots[at];
            if (slot == 0) {
                slot = static_cast<std::uint32_t>(index + 1);
                break;
            }
            if (MidAt(slot) == mid)
                break;  // a later entry of a mid already indexed
        }
    }
}

void Catalogue::IndexNumbers()
{
    const std::size_t count = m_store.EntryCount();
    std::size_t numbered = 0;
    for (std::size_t index = 0; index < count; ++index)
        numbered += PlainNumber(m_store.Text(m_store.RecordAt(index).mid)).has_value();
    if (numbered == 0)
        return;
    m_numbers.assign(NumberSlotCount(numbered), NumberSlot{});
    const std::size_t size = m_numbers.size();
    for (std::size_t index = 0; index < count; ++index) {
        const std::optional<std::uint32_t> value = PlainNumber(m_store.Text(m_store.RecordAt(index).mid));
        if (!value)
            continue;
        for (std::size_t at = NumberHome(*value, size);; at = at + 1 == size ? 0 : at + 1) {
            NumberSlot& slot = m_numbers[at];
            if (slot.entry == 0) {
                slot = {*value, static_cast<std::uint32_t>(index + 1)};
                break;
            }
            if (slot.value == *value)
                break;  // a later entry of a value already indexed
        }
    }
}

std::optional<std::string_view> Catalogue::Find(std::string_view mid) const
{
    const std::optional<std::size_t> entry = EntryOf(mid);
    if (!entry)
        return std::nullopt;
    return m_store.Text(m_store.RecordAt(*entry).content);
}

std::optional<std::string_view> Catalogue::FindNumber(std::uint32_t value) const
{
    const std::optional<std::size_t> entry = EntryOfNumber(value);
    if (!entry)
        return std::nullopt;
    return m_store.Text(m_store.RecordAt(*entry).content);
}

std::optional<std::size_t> Catalogue::EntryOf(std::string_view mid) const
{
    // A plain decimal text and its value name the same entries.
    if (const std::optional<std::uint32_t> value = PlainNumber(mid))
        return EntryOfNumber(*value);
    if (m_slots.empty())
        return std::nullopt;
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t at = std::hash<std::string_view>()(mid) & mask;; at = (at + 1) & mask) {
        const std::uint32_t slot = m_slots[at];
        if (slot == 0)
            return std::nullopt;
        if (MidAt(slot) == mid)
            return slot - 1;
    }
}

std::optional<std::size_t> Catalogue::EntryOfNumber(std::uint32_t value) const
{
    const std::size_t size = m_numbers.size();
    if (size == 0)
        return std::nullopt;
    for (std::size_t at = NumberHome(value, size);; at = at + 1 == size ? 0 : at + 1) {
        const NumberSlot slot = m_numbers[at];
        if (slot.entry == 0)
            return std::nullopt;
        if (slot.value == value)
            return slot.entry - 1;
    }
}

void Catalogue::PrefetchNumber(std::uint32_t value) const
{
    if (!m_numbers.empty())
        __builtin_prefetch(&m_numbers[NumberHome(value, m_numbers.size())]);
}

Catalogue::Entry Catalogue::EntryAt(std::size_t index) const
{
    const CatalogueStore::Record record = m_store.RecordAt(index);
    return {m_store.Text(record.mid), m_store.Text(record.content)};
}
