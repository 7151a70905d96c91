// The loader's naming step: row labels from the string catalogue uistring.xml, which is read
// on a second thread while the loader measures the cells.
#include <system_error>

#include "FileReader.h"
#include "RowNaming.h"
#include "TableGrid.h"
#include "TableGridModel.h"

namespace {
const char* const kCatalogueFile = "uistring.xml";
}

void FileReader::StartReadingCatalogue()
{
    const auto read = [] { return Catalogue::Load(kCatalogueFile); };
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
    const Catalogue catalogue = TakeCatalogue();
    const TableView& table = m_model->Table();
    const auto nameColumn = FindNameColumn(table);
    if (!nameColumn)
        return;
    m_grid->SetRowLabelSize(100);
    const RowProgress progress = [this](unsigned percent) { SetStatus(wxString::Format("%u%%", percent), 2); };
    m_model->SetRowNames(NameRows(table, *nameColumn, catalogue, progress));
}
