// The loader's naming step: row labels from the string catalogue uistring.xml (the working
// folder's, else the one beside the table), which is read on a second thread while the loader
// reads the table and measures the cells.
#include <exception>
#include <future>
#include <new>
#include <optional>
#include <system_error>
#include <vector>

#include "CataloguePlace.h"
#include "FileReader.h"
#include "RowNaming.h"
#include "TableError.h"
#include "TableGrid.h"
#include "TableGridModel.h"

namespace {

// Reads the catalogue found (read whole every time, parsed only when it changed); when there is
// none, fails as reading a missing one does, naming every place looked in.
std::shared_ptr<const Catalogue> ReadCatalogueAt(const CataloguePlace& place, CatalogueCache& cache)
{
    if (place.path.empty())
        throw TableError(messages::kCannotReadCatalogue,
                         Fault(FaultKind::CatalogueMissing).Name(place.inWorkingFolder).Reason(place.besideTable));
    return cache.Load(place.path);
}

}  // namespace

void FileReader::StartReadingCatalogue()
{
    const CataloguePlace place = FindCatalogue(std::string(m_path.fn_str()));
    m_cataloguePath = place.path;
    CatalogueCache* const cache = &m_catalogues;  // lives as long as the reader, which waits for the thread
    const auto read = [place, cache] { return ReadCatalogueAt(place, *cache); };
    try {
        m_catalogue = std::async(std::launch::async, read);
    } catch (const std::system_error&) {
        m_catalogue = std::async(std::launch::deferred, read);  // no thread to be had: read it when needed
    }
}

// The catalogue read for this load; its failures are raised here.
std::shared_ptr<const Catalogue> FileReader::TakeCatalogue()
{
    std::future<std::shared_ptr<const Catalogue>> pending = std::move(m_catalogue);
    return pending.get();
}

std::optional<RowNaming> FileReader::FindRowNames(const RowProgress& progress)
{
    const std::string place = m_cataloguePath;
    try {
        return NameRows(progress);
    } catch (const TableError&) {
        throw;
    } catch (const std::bad_alloc&) {
        // On any thread: a catalogue too large for the memory left costs the names only.
        throw TableError(messages::kCannotReadCatalogue, Fault(FaultKind::OutOfMemory));
    } catch (const std::exception& failure) {
        // Whatever else goes wrong in naming (no thread to be had, a library's own failure)
        // also costs the names only, never the table.
        throw TableError(messages::kCannotReadCatalogue,
                         Fault(FaultKind::CatalogueUnreadable).Name(place).Reason(failure.what()));
    }
}

std::optional<RowNaming> FileReader::NameRows(const RowProgress& progress)
{
    // The path stays known only for a catalogue that could be read.
    std::string path = std::move(m_cataloguePath);
    m_cataloguePath.clear();
    const std::shared_ptr<const Catalogue> catalogue = TakeCatalogue();
    m_cataloguePath = std::move(path);
    const TableView& table = m_model->Table();
    const auto nameColumn = FindNameColumn(table);
    if (!nameColumn)
        return std::nullopt;
    return ::NameRows(table, *nameColumn, *catalogue, progress);
}

void FileReader::ShowRowNames(std::optional<RowNaming> naming)
{
    if (!naming)
        return;
    m_grid->SetRowLabelSize(100);
    m_model->SetRowNames(std::move(*naming));
}

void FileReader::StartMatchingLabels()
{
    // Naming needs neither the window nor the grid: it runs on another thread, its per cents
    // kept to be shown, in order, when it is done.
    m_namingPercents.clear();
    const auto name = [this] {
        return FindRowNames([this](unsigned percent) { m_namingPercents.push_back(percent); });
    };
    try {
        m_naming = std::async(std::launch::async, name);
    } catch (const std::system_error&) {
        m_naming = std::async(std::launch::deferred, name);  // no thread to be had: named when matched
    }
}

void FileReader::MatchLabels()
{
    if (!m_naming.valid())
        StartMatchingLabels();
    std::future<std::optional<RowNaming>> naming = std::move(m_naming);
    std::optional<RowNaming> found;
    std::exception_ptr failure;
    try {
        found = naming.get();
    } catch (...) {
        failure = std::current_exception();
    }
    for (const unsigned percent : m_namingPercents)
        SetStatus(wxString::Format("%u%%", percent), 2);
    if (failure)
        std::rethrow_exception(failure);
    ShowRowNames(std::move(found));
}
