// Naming rows: one look-up of each row's identifier text in the catalogue's index.
#include "RowNaming.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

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

RowNaming NameRows(const TableView& table, std::size_t nameColumn, const Catalogue& catalogue,
                   const RowProgress& progress)
{
    const std::size_t rowCount = table.RowCount();
    RowNaming naming;
    naming.nameOfRow.assign(rowCount, -1);
    // Each distinct text is stored once, found by where it lies in the catalogue.
    std::unordered_map<const char*, std::int32_t> stored;
    stored.reserve(std::min(rowCount, catalogue.EntryCount()));
    CellTextBuffer buffer;
    unsigned lastPercent = std::numeric_limits<unsigned>::max();
    for (std::size_t row = 0; row < rowCount; ++row) {
        const std::string_view id = CellTextOf(table.Cell(row, nameColumn), buffer);
        if (const auto name = catalogue.Find(id)) {
            auto known = stored.find(name->data());
            if (known == stored.end())
                known = stored.emplace(name->data(), naming.names.Add(*name)).first;
            naming.nameOfRow[row] = known->second;
        }
        const auto percent = static_cast<unsigned>(row * std::uint64_t{100} / rowCount);
        if (progress && percent != lastPercent) {
            lastPercent = percent;
            progress(percent);
        }
    }
    return naming;
}
