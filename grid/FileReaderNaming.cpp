// The loader's naming step: row labels from the string catalogue uistring.xml (the working
// folder's, else the one beside the table), which is read on a second thread while the loader
// measures the cells.
#include <system_error>

#include "CataloguePlace.h"
#include "FileReader.h"
#include "RowNaming.h"
#include "TableError.h"
#include "TableGrid.h"
#include "TableGridModel.h"

namespace {

// Reads the catalogue found; when there is none, fails as reading a missing one does, naming
// every place looked in.
Catalogue ReadCatalogueAt(const CataloguePlace& place)
{
    if (place.path.empty())
        throw TableError(messages::kCannotReadCatalogue,
                         Fault(FaultKind::CatalogueMissing).Name(place.inWorkingFolder).Reason(place.besideTable));
    return Catalogue::Load(place.path);
}

}  // namespace

void FileReader::StartReadingCatalogue()
{
    const CataloguePlace place = FindCatalogue(std::string(m_path.fn_str()));
    m_cataloguePath = place.path;
    const auto read = [place] { return ReadCatalogueAt(place); };
    try {
        m_catalogue = std::async(std::launch::async, read);
    } catch (const std::system_error&) {
        m_catalogue = std::async(std::launch::deferred, read);  // no thread to be had: read it when needed
    }
}

// The catalogue read for this load; its failures are raised here.
Catalogue FileReader::TakeCatalogue()
{
    std::future<Catalogue> pending = std::move(m_catalogue);
    return pending.get();
}

void FileReader::MatchLabels()
{
    // The path stays known only for a catalogue that could be read.
    std::string path = std::move(m_cataloguePath);
    m_cataloguePath.clear();
    const Catalogue catalogue = TakeCatalogue();
    m_cataloguePath = std::move(path);
    const TableView& table = m_model->Table();
    const auto nameColumn = FindNameColumn(table);
    if (!nameColumn)
        return;
    m_grid->SetRowLabelSize(100);
    const RowProgress progress = [this](unsigned percent) { SetStatus(wxString::Format("%u%%", percent), 2); };
    m_model->SetRowNames(NameRows(table, *nameColumn, catalogue, progress));
}
