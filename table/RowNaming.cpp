// Naming rows: one look-up of each row's identifier in the catalogue's index, a number by its value.
#include "RowNaming.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "ByteReader.h"
#include "CellText.h"

namespace {
constexpr std::string_view kNameColumn = "_NameID";
}

std::optional<std::size_t> FindNameColumn(const TableView& table)
{
    const auto& columns = table.Columns();
    for (std::size_t k = 0; k < columns.size(); ++k) {
        if (ColumnName(columns[k]) == kNameColumn)
            return k;
    }
    return std::nullopt;
}

namespace {

// The name index of each distinct catalogue text met so far, keyed by where the text lies in
// the catalogue: open addressing, at most half full, so a look-up is one or two probes.
class StoredNames {
public:
    StoredNames(std::size_t most, RowNames& names) : m_names(names)
    {
        std::size_t size = 16;
        while (size < 2 * most)
            size *= 2;
        m_slots.assign(size, Slot{});
    }

    std::int32_t IndexOf(std::string_view name)
    {
        // An empty text may have no place; all such are one name.
        const char* const key = name.empty() ? kEmpty : name.data();
        const std::size_t mask = m_slots.size() - 1;
        std::size_t at = (reinterpret_cast<std::uintptr_t>(key) * 0x9E3779B97F4A7C15ull >> 20) & mask;
        while (m_slots[at].text != nullptr) {
            if (m_slots[at].text == key)
                return m_slots[at].index;
            at = (at + 1) & mask;
        }
        m_slots[at] = Slot{key, m_names.Add(name)};
        if (++m_used * 2 > m_slots.size())
            Grow();
        return m_slots[at].index;
    }

private:
    static constexpr const char* kEmpty = "";
    struct Slot {
        const char* text = nullptr;
        std::int32_t index = -1;
    };

    void Grow()
    {
        std::vector<Slot> old(m_slots.size() * 2, Slot{});
        old.swap(m_slots);
        const std::size_t mask = m_slots.size() - 1;
        for (const Slot& slot : old) {
            if (slot.text == nullptr)
                continue;
            std::size_t at = (reinterpret_cast<std::uintptr_t>(slot.text) * 0x9E3779B97F4A7C15ull >> 20) & mask;
            while (m_slots[at].text != nullptr)
                at = (at + 1) & mask;
            m_slots[at] = slot;
        }
    }

    RowNames& m_names;
    std::vector<Slot> m_slots;
    std::size_t m_used = 0;
};

}  // namespace

RowNaming NameRows(const TableView& table, std::size_t nameColumn, const Catalogue& catalogue,
                   const RowProgress& progress)
{
    const std::size_t rowCount = table.RowCount();
    RowNaming naming;
    naming.nameOfRow.assign(rowCount, -1);
    // Each distinct text is stored once.
    StoredNames stored(std::min<std::size_t>({rowCount, catalogue.EntryCount(), std::size_t{1} << 20}), naming.names);
    CellTextBuffer buffer;
    ProgressSteps steps(progress, rowCount);
    // Tables list rows by identifier, often several rows of one in a run: the last is remembered.
    std::optional<std::uint32_t> lastNumber;
    std::int32_t lastIndex = -1;
    for (std::size_t row = 0; row < rowCount; ++row) {
        const CellBytes cell = table.Cell(row, nameColumn);
        if (IsNumberType(cell.type)) {
            const std::uint32_t number = ByteReader::LoadU32(cell.data);
            if (number != lastNumber) {
                const auto name = catalogue.FindNumber(number);
                lastIndex = name ? stored.IndexOf(*name) : -1;
                lastNumber = number;
            }
            naming.nameOfRow[row] = lastIndex;
        } else if (const auto name = catalogue.Find(CellTextOf(cell, buffer))) {
            naming.nameOfRow[row] = stored.IndexOf(*name);
        }
        steps.At(row);
    }
    return naming;
}
