// The string catalogue of the --names option, and the row names it gives a table.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "Catalogue.h"
#include "InputTable.h"
#include "RowNaming.h"

// Catalogue::Load, with a failure reported on standard error with the viewer's message
// ("qrbtool: PATH: 无法读取uistring.xml! (...)") instead.
std::optional<Catalogue> LoadCatalogueOrReport(const std::string& path);

// Row names of a table that has a _NameID column; nothing for a table without one.
std::optional<RowNaming> NameTableRows(const InputTable& table, const Catalogue& catalogue);

// Row `row`'s name (UTF-8), or nothing where the catalogue lacks it.
inline std::optional<std::string_view> RowNameOf(const RowNaming& naming, std::size_t row)
{
    const std::int32_t index = naming.nameOfRow[row];
    if (index < 0)
        return std::nullopt;
    return naming.names[index];
}
