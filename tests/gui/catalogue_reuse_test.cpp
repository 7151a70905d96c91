// The catalogue across loads: read on every load, so that a change is seen even when its size
// and time stamp stay the same, but parsed again only when its bytes changed.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "ViewerHarness.h"

namespace {

class CatalogueReuse : public ViewerTest {
protected:
    // A catalogue of many entries whose entry 7 reads `name`.
    void WriteCatalogueNaming(const std::string& name)
    {
        std::vector<std::pair<std::string, std::string>> entries;
        for (int mid = 1; mid <= 200000; ++mid)
            entries.emplace_back(std::to_string(mid), mid == 7 ? name : "entry " + std::to_string(mid));
        m_folder.WriteCatalogue(entries);
    }

    double LoadMs(const std::string& path)
    {
        const auto start = std::chrono::steady_clock::now();
        Load(path);
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
};

TEST_F(CatalogueReuse, ChangedBytesAlwaysSeen)
{
    const std::string table = Write("named.qrb", TableBytes::Compact().Column("_NameID", ColumnTypeNumber).Row(1).U32(7));
    const std::string catalogue = m_folder.Path("uistring.xml");
    WriteCatalogueNaming("one");
    const double parsed = LoadMs(table);
    EXPECT_EQ(RowLabels(), std::vector<std::string>{"one"});
    const double unchanged = LoadMs(table);
    EXPECT_EQ(RowLabels(), std::vector<std::string>{"one"});

    // Same size, same time stamp, other bytes.
    const auto stamp = std::filesystem::last_write_time(catalogue);
    WriteCatalogueNaming("two");
    std::filesystem::last_write_time(catalogue, stamp);
    LoadMs(table);
    EXPECT_EQ(RowLabels(), std::vector<std::string>{"two"});

    // Gone, then back with the bytes of the last catalogue read.
    std::filesystem::remove(catalogue);
    wxTEST_DIALOG(Load(table), ExpectMessageBox("警告", wxOK | wxICON_EXCLAMATION, "无法读取uistring.xml!"));
    EXPECT_EQ(RowLabels(), std::vector<std::string>{"1"});
    WriteCatalogueNaming("two");
    LoadMs(table);
    EXPECT_EQ(RowLabels(), std::vector<std::string>{"two"});
    // For the record only: the second load reads and hashes the catalogue but does not parse it.
    RecordProperty("first_load_ms", static_cast<int>(parsed));
    RecordProperty("unchanged_load_ms", static_cast<int>(unchanged));
}

}  // namespace
