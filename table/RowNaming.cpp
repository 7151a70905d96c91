// Naming rows: one look-up of each row's identifier in the catalogue's index, a number by its value.
#include "RowNaming.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <new>

#include "ByteReader.h"
#include "CellText.h"
#include "SecondThread.h"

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

// The name index of each catalogue entry that named a row so far, by the entry's index: an
// array over all entries, allocated untouched so that only the pages of entries met cost
// memory, and read in document order when rows take identifiers in the catalogue's order.
class EntryNames {
public:
    EntryNames(const Catalogue& catalogue, RowNames& names)
        : m_catalogue(catalogue),
          m_names(names),
          m_known(static_cast<std::int32_t*>(std::calloc(std::max<std::size_t>(catalogue.EntryCount(), 1), sizeof(std::int32_t))))
    {
        if (!m_known)
            throw std::bad_alloc();
    }

    // The name of the entry at `entry`.
    std::int32_t IndexOf(std::size_t entry)
    {
        std::int32_t& known = m_known.get()[entry];  // the name index + 1, or 0 before the entry is met
        if (known == 0)
            known = Add(m_catalogue.EntryAt(entry).content) + 1;
        return known - 1;
    }

private:
    struct Free {
        void operator()(std::int32_t* block) const { std::free(block); }
    };

    // Each entry's text is stored once; empty texts, of any entry, are all one name.
    std::int32_t Add(std::string_view text)
    {
        if (!text.empty())
            return m_names.AddValid(text);
        if (m_empty < 0)
            m_empty = m_names.Add(text);
        return m_empty;
    }

    const Catalogue& m_catalogue;
    RowNames& m_names;
    std::unique_ptr<std::int32_t[], Free> m_known;
    std::int32_t m_empty = -1;
};

// How far ahead the identifiers are fetched: the cells first, then, once a cell has come, the
// slot of the catalogue's index for its value. A table's rows lie far apart and the index is
// probed at random, so without this every row waits for memory twice.
constexpr std::size_t kCellsAhead = 16;
constexpr std::size_t kSlotsAhead = 8;

void FetchAhead(const TableView& table, std::size_t nameColumn, const Catalogue& catalogue, std::size_t row)
{
    const std::size_t rowCount = table.RowCount();
    if (row + kCellsAhead < rowCount)
        __builtin_prefetch(table.Cell(row + kCellsAhead, nameColumn).data);
    if (row + kSlotsAhead < rowCount) {
        const CellBytes ahead = table.Cell(row + kSlotsAhead, nameColumn);
        if (IsNumberType(ahead.type))
            catalogue.PrefetchNumber(ByteReader::LoadU32(ahead.data));
    }
}

// The catalogue entry of each row in [begin, end), stored in `entries` (-1 for none): the
// look-ups, which are most of naming's work, and which two threads can share.
void FindEntries(const TableView& table, std::size_t nameColumn, const Catalogue& catalogue, std::size_t begin,
                 std::size_t end, std::int32_t* entries, ProgressSteps* steps, std::size_t progressScale = 1)
{
    CellTextBuffer buffer;
    const auto entryIndex = [](std::optional<std::size_t> entry) {
        return entry ? static_cast<std::int32_t>(*entry) : std::int32_t{-1};
    };
    // Tables list rows by identifier, often several rows of one in a run: the last is remembered.
    std::optional<std::uint32_t> lastNumber;
    std::int32_t lastEntry = -1;
    for (std::size_t row = begin; row < end; ++row) {
        FetchAhead(table, nameColumn, catalogue, row);
        const CellBytes cell = table.Cell(row, nameColumn);
        if (IsNumberType(cell.type)) {
            const std::uint32_t number = ByteReader::LoadU32(cell.data);
            if (number != lastNumber) {
                lastEntry = entryIndex(catalogue.EntryOfNumber(number));
                lastNumber = number;
            }
            entries[row] = lastEntry;
        } else {
            entries[row] = entryIndex(catalogue.EntryOf(CellTextOf(cell, buffer)));
        }
        // With two threads, the first tells the progress of both: it runs on the window's thread.
        if (steps)
            steps->At((row - begin) * progressScale);
    }
}

// Fewer rows than this are looked up on one thread.
constexpr std::size_t kRowsForTwoThreads = 50000;

}  // namespace

RowNaming NameRows(const TableView& table, std::size_t nameColumn, const Catalogue& catalogue,
                   const RowProgress& progress)
{
    const std::size_t rowCount = table.RowCount();
    // Catalogue entries are counted in 32 bits, as name indexes are.
    if (catalogue.EntryCount() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        throw std::bad_alloc();
    RowNaming naming;
    naming.nameOfRow.assign(rowCount, -1);
    std::int32_t* const entries = naming.nameOfRow.data();
    ProgressSteps steps(progress, rowCount);
    const std::size_t middle = rowCount < kRowsForTwoThreads ? rowCount : rowCount / 2;
    {
        std::optional<SecondThread> helper;
        if (middle < rowCount)
            helper.emplace([&] { FindEntries(table, nameColumn, catalogue, middle, rowCount, entries, nullptr); });
        FindEntries(table, nameColumn, catalogue, 0, middle, entries, &steps, middle < rowCount ? 2 : 1);
        if (helper)
            helper->Finish();
    }

    // Entries become names in row order, so that names are numbered as rows first meet them.
    EntryNames names(catalogue, naming.names);
    for (std::size_t row = 0; row < rowCount; ++row) {
        const std::int32_t entry = entries[row];
        entries[row] = entry < 0 ? -1 : names.IndexOf(static_cast<std::size_t>(entry));
    }
    return naming;
}
