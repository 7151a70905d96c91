// Row names from the string catalogue: a row is named by the catalogue text whose mid equals
// the text of the row's _NameID cell exactly. Rows whose identifier the catalogue lacks keep
// their number.
#pragma once

#include <cstddef>
#include <optional>

#include "Catalogue.h"
#include "RowNames.h"
#include "TableDecoder.h"

// The first column named exactly "_NameID", or nothing.
std::optional<std::size_t> FindNameColumn(const TableView& table);

// Names every row of `table` by its cell in `nameColumn`; `progress` gets the whole per cent of
// rows done (row * 100 / row count, never 100) each time it changes.
RowNaming NameRows(const TableView& table, std::size_t nameColumn, const Catalogue& catalogue,
                   const RowProgress& progress = {});
