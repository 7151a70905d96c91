// The choice between the working folder's catalogue and the one beside the table.
#include "CataloguePlace.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Anything at the path, a broken link aside.
bool SomethingAt(const fs::path& path)
{
    std::error_code error;
    return fs::exists(path, error);
}

}  // namespace

CataloguePlace FindCatalogue(const std::string& tablePath)
{
    std::error_code error;
    const fs::path workingFolder = fs::current_path(error);
    CataloguePlace place;
    const fs::path inWorkingFolder = workingFolder / kCatalogueFileName;
    place.inWorkingFolder = inWorkingFolder.string();

    const fs::path tableFolder = fs::absolute(fs::path(tablePath), error).lexically_normal().parent_path();
    const fs::path besideTable = tableFolder / kCatalogueFileName;
    // The same folder named two ways ("." and its full path, a link to it) is looked in once.
    const bool sameFolder = fs::equivalent(tableFolder, workingFolder, error) || tableFolder == workingFolder;
    if (!sameFolder)
        place.besideTable = besideTable.string();

    if (SomethingAt(inWorkingFolder))
        place.path = place.inWorkingFolder;
    else if (!sameFolder && SomethingAt(besideTable))
        place.path = place.besideTable;
    return place;
}
