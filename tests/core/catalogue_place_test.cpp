// Where the catalogue is read from: the working folder's uistring.xml whenever something is
// there, else the one beside the table, else none (both places named).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "CataloguePlace.h"
#include "ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

// Each case starts a fresh scratch folder, fills the working folder and a data folder with what
// the case names, and asks FindCatalogue about a table in the data folder. Both candidate paths
// must be reported in every case, whether or not anything exists there; only place.path depends on
// what was found.
TEST(CataloguePlace, WorkingFolderFirstThenBesideTheTable)
{
    // BrokenLink stands for a symbolic link whose target is never created.
    enum What { Nothing, File, Folder, BrokenLink };
    const struct {
        const char* what;
        What inWorkingFolder;
        What besideTable;
        // Tag telling which of the two reported candidates place.path must equal; the empty tag
        // means no catalogue was chosen.
        const char* chosen;  // "work", "table" or "" for none
    } cases[] = {
        {"only in the working folder", File, Nothing, "work"},
        {"only beside the table", Nothing, File, "table"},
        {"in both: the working folder's", File, File, "work"},
        {"in neither", Nothing, Nothing, ""},
        {"a folder of that name in the working folder still wins", Folder, File, "work"},
        {"a broken link in the working folder is nothing", BrokenLink, File, "table"},
        {"a folder beside the table is taken as it is", Nothing, Folder, "table"},
    };
    // A new ScratchFolder per case, so that a file, folder or link made by one case is not still
    // there for the next.
    for (const auto& c : cases) {
        const ScratchFolder folder;
        const fs::path work = fs::current_path();
        fs::create_directory(folder.Path("data"));
        const fs::path data = folder.Path("data");
        // Nothing makes nothing. BrokenLink points at gone.xml in the same folder, which no case
        // creates, so the link dangles.
        auto make = [](What what, const fs::path& path) {
            if (what == File)
                std::ofstream(path) << "<messages/>";
            else if (what == Folder)
                fs::create_directory(path);
            else if (what == BrokenLink)
                fs::create_symlink(path.parent_path() / "gone.xml", path);
        };
        make(c.inWorkingFolder, work / "uistring.xml");
        make(c.besideTable, data / "uistring.xml");

        // The table skills.qrb itself is never created: only the folder its path names is used.
        const CataloguePlace place = FindCatalogue((data / "skills.qrb").string());
        EXPECT_EQ(place.inWorkingFolder, (work / "uistring.xml").string()) << c.what;
        EXPECT_EQ(place.besideTable, (data / "uistring.xml").string()) << c.what;
        // The expectation is taken from the paths FindCatalogue itself reported, so the test pins
        // the choice and not how the paths are spelled.
        const std::string expected = std::string(c.chosen) == "work"    ? place.inWorkingFolder
                                     : std::string(c.chosen) == "table" ? place.besideTable
                                                                        : std::string();
        EXPECT_EQ(place.path, expected) << c.what;
    }
}

// The same table is named four ways, all in the working folder: bare, with "./", absolute, and
// through the parent and back into the working folder. The place beside the table is then the
// working folder itself, so it must be left empty rather than named a second time. With no
// uistring.xml there, no path is chosen either.
TEST(CataloguePlace, ATableInTheWorkingFolderIsLookedForOnce)
{
    const ScratchFolder folder;
    const std::string work = fs::current_path().string();
    // The last spelling only names the working folder once ".." is resolved, so telling that the
    // two folders are the same takes more than comparing the text.
    for (const std::string& table : {std::string("items.ext"), std::string("./items.ext"), work + "/items.ext",
                                     work + "/../" + fs::current_path().filename().string() + "/items.ext"}) {
        const CataloguePlace missing = FindCatalogue(table);
        EXPECT_EQ(missing.path, "") << table;
        EXPECT_EQ(missing.besideTable, "") << table;
        // The working-folder candidate is spelled the same way whichever form the table path took.
        EXPECT_EQ(missing.inWorkingFolder, work + "/uistring.xml") << table;
    }
}

// A relative table path is resolved against the working folder, and the chosen catalogue is
// reported as an absolute path.
TEST(CataloguePlace, RelativeTablePathsAreTakenFromTheWorkingFolder)
{
    const ScratchFolder folder;
    fs::create_directories(folder.Path("a/b"));
    // The file is made through the scratch folder but expected under the working folder, so the
    // test relies on the scratch folder being the working folder.
    std::ofstream(folder.Path("a/b/uistring.xml")) << "<messages/>";
    const CataloguePlace place = FindCatalogue("a/b/items.ext");
    EXPECT_EQ(place.path, (fs::current_path() / "a/b/uistring.xml").string());
}

}  // namespace
