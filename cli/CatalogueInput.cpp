// Loading the catalogue once for all inputs, and naming a table's rows with it.
#include "CatalogueInput.h"

#include <new>

#include "Failure.h"

std::optional<Catalogue> LoadCatalogueOrReport(const std::string& path)
{
    try {
        return Catalogue::Load(path);
    } catch (const TableError& error) {
        ReportFailure(path, error);
    } catch (const std::bad_alloc&) {
        ReportFailure(path, TableError(messages::kCannotReadCatalogue, Fault(FaultKind::OutOfMemory)));
    }
    return std::nullopt;
}

std::optional<RowNaming> NameTableRows(const InputTable& table, const Catalogue& catalogue)
{
    const std::optional<std::size_t> column = FindNameColumn(table.View());
    if (!column)
        return std::nullopt;
    return NameRows(table.View(), *column, catalogue);
}
